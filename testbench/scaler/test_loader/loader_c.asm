; Test loader for the 'c' scaler: the I2C-slave registers are written at XDATA 0x9400 +
; offset and read through the indirect register port (SFR 0xC3 high, 0xC2 low, 0xC0 bit 2
; ready, 0xC1 value).
VARIANT_C = 1
REWRITE_START = 0x11

	.macro RDREG k
	mov	0xC3,#0x94
	mov	0xC2,#k
	jnb	0xC2,.
	mov	a,0xC1
	.endm

	.macro WRREG_I k, v
	mov	dptr,#(0x9400+k)
	mov	a,#v
	movx	@dptr,a
	.endm

	.macro WRREG_A k
	mov	dptr,#(0x9400+k)
	movx	@dptr,a
	.endm

	.include "loader_body.inc"
