	.include "prologue.inc"
; SUBB with and without borrow over the flag edges.
	.irp	x, 0x00,0x01,0x10,0x7F,0x80,0xFF
	.irp	y, 0x00,0x01,0x0F,0x80,0xFF
	clr	c
	mov	a,#x
	subb	a,#y
	SAVE
	setb	c
	mov	a,#x
	subb	a,#y
	SAVE
	.endm
	.endm
	mov	r1,#0xC0
	mov	0x71,#0x90
	mov	a,#0x10
	subb	a,0x71
	SAVE
	mov	r0,#0x71
	subb	a,@r0
	SAVE
	mov	r7,#0x01
	subb	a,r7
	SAVE
	.include "epilogue.inc"
