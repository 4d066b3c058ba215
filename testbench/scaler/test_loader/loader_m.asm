; Test loader for the 'm' scaler: the I2C-slave registers are the SFRs 0xB1 + offset.
VARIANT_C = 0
REWRITE_START = 0x00

	.macro RDREG k
	mov	a,(0xB1+k)
	.endm

	.macro WRREG_I k, v
	mov	(0xB1+k),#v
	.endm

	.macro WRREG_A k
	mov	(0xB1+k),a
	.endm

	.include "loader_body.inc"
