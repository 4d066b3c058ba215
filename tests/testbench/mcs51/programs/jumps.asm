	.include "prologue.inc"
; Every jump, call and compare form; each taken path leaves a mark.
	sjmp	j0
sub1:	mov	0x7C,sp
	ret
sub2:	mov	0x7D,sp
	acall	sub1
	ret
j0:	mov	r2,#0x90
	sjmp	j1
	mov	0x70,#0xEE
j1:	mov	0x70,#1
	ajmp	j2
	mov	0x71,#0xEE
j2:	mov	0x71,#2
	ljmp	j3
	mov	0x72,#0xEE
j3:	mov	0x72,#3
	mov	dptr,#jtab
	mov	a,#2
	jmp	@a+dptr
jtab:	sjmp	jt0
	sjmp	jt1
jt0:	mov	0x73,#0xEE
jt1:	mov	0x73,#4
	clr	a
	jz	j4
	mov	0x74,#0xEE
j4:	inc	a
	jnz	j5
	mov	0x75,#0xEE
j5:	jz	j5x
	setb	c
	jc	j6
j5x:	mov	0x75,#0xEE
j6:	clr	c
	jnc	j7
	mov	0x76,#0xEE
j7:	mov	0x20,#0x02
	jb	0x01,j8
	mov	0x77,#0xEE
j8:	jnb	0x00,j9
	mov	0x77,#0xDD
j9:	mov	a,#0x40
	cjne	a,#0x41,j10
	mov	0x78,#0xEE
j10:	SAVE
	cjne	a,#0x3F,j11
j11:	SAVE
	cjne	a,#0x40,j12
	SAVE
j12:	mov	0x62,#0x50
	cjne	a,0x62,j13
j13:	SAVE
	mov	r0,#0x62
	cjne	@r0,#0x50,j14
	SAVE
	cjne	@r0,#0x51,j14
j14:	SAVE
	mov	r4,#0xFF
	cjne	r4,#0x00,j15
j15:	SAVE
	mov	r6,#3
j16:	inc	0x79
	djnz	r6,j16
	mov	0x63,#4
j17:	inc	0x7A
	djnz	0x63,j17
	acall	sub1
	lcall	sub2
	mov	a,sp
	SAVE
	; backward relative jumps
	mov	r7,#5
j18:	inc	0x7B
	mov	a,r7
	dec	r7
	jnz	j18
	.include "epilogue.inc"
