	.include "prologue.inc"
; Logic on A and direct bytes, rotates, swaps and exchanges, and the bit operations.
	mov	a,#0xA5
	anl	a,#0x3C
	SAVE
	orl	a,#0x81
	SAVE
	xrl	a,#0xFF
	SAVE
	mov	0x60,#0x0F
	anl	0x60,#0xF3
	orl	0x60,a
	xrl	0x60,#0x55
	mov	a,0x60
	SAVE
	cpl	a
	rl	a
	SAVE
	rr	a
	rr	a
	SAVE
	setb	c
	rlc	a
	SAVE
	rrc	a
	rrc	a
	SAVE
	swap	a
	SAVE
	mov	r0,#0x61
	mov	@r0,#0x3C
	mov	a,#0xA7
	xchd	a,@r0
	SAVE
	xch	a,@r0
	SAVE
	mov	r3,#0x11
	xch	a,r3
	SAVE
	xch	a,0x60
	SAVE
	; bit-addressable RAM 0x20..0x2F, bits 0x00..0x7F
	mov	0x20,#0x00
	setb	0x00
	setb	0x07
	cpl	0x01
	cpl	0x07
	mov	a,0x20
	SAVE
	mov	c,0x00
	anl	c,0x01
	SAVE
	orl	c,/0x02
	SAVE
	anl	c,/0x00
	SAVE
	mov	0x0A,c
	cpl	c
	mov	0x0B,c
	mov	a,0x21
	SAVE
	jbc	0x0B,jb1
	mov	a,#0xEE
jb1:	mov	a,0x21
	SAVE
	jbc	0x0B,jb2
	mov	a,#0xDD
jb2:	SAVE
	; bits of SFRs: ACC and B
	mov	a,#0x00
	setb	acc.3
	setb	b.7
	cpl	b.0
	mov	c,acc.3
	SAVE
	mov	a,b
	SAVE
	clr	acc.3
	clr	c
	cpl	c
	SAVE
	.include "epilogue.inc"
