	.include "prologue.inc"
; MOVX through DPTR and through @Ri with port 2 as the high byte; MOVC both ways.
	mov	dptr,#0x0010
	mov	a,#0xA1
	movx	@dptr,a
	inc	dptr
	mov	a,#0xA2
	movx	@dptr,a
	mov	p2,#0x00
	mov	r0,#0x20
	mov	a,#0xB3
	movx	@r0,a
	mov	r1,#0x21
	mov	a,#0xB4
	movx	@r1,a
	mov	r1,#0x30
	mov	r0,#0x10
	movx	a,@r0
	SAVE
	mov	dptr,#0x0021
	movx	a,@dptr
	SAVE
	mov	dptr,#table
	mov	a,#3
	movc	a,@a+dptr
	SAVE
	mov	a,#1
	movc	a,@a+pc
	sjmp	after
	.db	0x5C, 0x6D
after:	SAVE
	; copy the table to XDATA 0x0040 with a counted loop
	mov	r7,#8
	mov	r6,#0
copy:	mov	dptr,#table
	mov	a,r6
	movc	a,@a+dptr
	mov	r5,a
	mov	a,r6
	add	a,#0x40
	mov	dpl,a
	mov	dph,#0
	mov	a,r5
	movx	@dptr,a
	inc	r6
	djnz	r7,copy
	.include "epilogue.inc"
table:	.db	0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87
