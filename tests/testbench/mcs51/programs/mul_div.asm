	.include "prologue.inc"
; MUL AB and DIV AB, overflow edges and division by zero.
	.irp	x, 0x00,0x01,0x0F,0x10,0x80,0xFF
	.irp	y, 0x00,0x01,0x02,0x10,0xFF
	mov	a,#x
	mov	b,#y
	setb	c
	mul	ab
	SAVE
	mov	@r1,b
	inc	r1
	.endm
	.endm
	mov	r1,#0xB0
	.irp	x, 0x00,0x07,0x80,0xFF
	.irp	y, 0x01,0x02,0x07,0x10,0xFF
	mov	a,#x
	mov	b,#y
	setb	c
	div	ab
	SAVE
	mov	@r1,b
	inc	r1
	.endm
	.endm
	mov	a,#0x12
	mov	b,#0
	div	ab
	SAVE
	.include "epilogue.inc"
