	.include "prologue.inc"
; PUSH and POP, stack in upper internal RAM, register banks, indirect upper RAM and the
; move forms.
	mov	sp,#0x8F
	mov	a,#0x11
	push	acc
	mov	b,#0x22
	push	b
	push	0x30
	pop	0x60
	pop	0x61
	pop	0x62
	mov	a,sp
	SAVE
	mov	psw,#0x08
	mov	r0,#0xA0
	mov	r7,#0x77
	mov	psw,#0x10
	mov	r0,#0xB0
	mov	psw,#0x18
	mov	r0,#0xC0
	mov	r1,#0xC8
	mov	@r1,#0x5A
	mov	psw,#0x00
	mov	r1,#0x40
	mov	a,0x08
	SAVE
	mov	a,0x0F
	SAVE
	mov	r0,#0xF0
	mov	@r0,#0x99
	inc	@r0
	inc	@r0
	dec	@r0
	mov	a,@r0
	SAVE
	mov	0x64,0xF0
	mov	0x65,0x64
	mov	r0,#0x66
	mov	@r0,0x65
	mov	0x67,@r0
	mov	r5,0x67
	mov	0x68,r5
	inc	0x68
	dec	0x65
	inc	r5
	dec	r5
	dec	r5
	mov	a,r5
	SAVE
	mov	a,#0xFF
	inc	a
	SAVE
	dec	a
	SAVE
	inc	dptr
	mov	dptr,#0x12FF
	inc	dptr
	mov	a,dph
	SAVE
	mov	a,dpl
	SAVE
	.include "epilogue.inc"
