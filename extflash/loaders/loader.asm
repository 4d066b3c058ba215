;----------------------------------------------------------------------------------------------
; Flash loader for the scaler's 8051 core.
;
; Uploaded by Ardo_Ifc_Vex.dll and started at code address 0.  It answers the loader messages
; on the scaler's I2C slave ("t" addressing type, "f"/"l" flash block, "r" read) and programs
; the parallel flash behind the scaler in the background: one block is received into one
; buffer while the block before it is programmed from the other.
;
; Assembled twice.  The including file sets VARIANT_C:
;   1  'c' scaler (LOADERC):  slave registers in XDATA from 0x9400, read through the scaler's
;                             indirect register port, written directly;
;   0  'm' scaler (LOADERMM): slave registers are the SFRs 0xB1..0xBF.
; No interrupts: the main loop alternates between the I2C slave and one programming step.
;----------------------------------------------------------------------------------------------

        .module loader
        .area   LOADER (ABS,CODE)
        .org    0x0000

;---- flash bus ---------------------------------------------------------------------------------
FL_DATA         = 0x80          ; port 0: data bus
FL_ADDR_LO      = 0xF4          ; address bits 0..7
FL_ADDR_MID     = 0xA0          ; port 2: address bits 8..15
FL_A16          = 0x92          ; port 1 bit 2: address bit 16
FL_A17          = 0x93          ; port 1 bit 3: address bit 17
FL_WE           = 0xB6          ; port 3 bit 6: write strobe, active low
FL_OE           = 0xB7          ; port 3 bit 7: read strobe, active low
FL_DIR          = 0xF3          ; 1: port 0 drives the data bus, 0: released

;---- scaler set-up -----------------------------------------------------------------------------
SCALER_F2       = 0xF2
SCALER_CA       = 0xCA
SCALER_C9       = 0xC9
XREG_8018       = 0x8018
XREG_80F9       = 0x80F9

;---- indirect register port ('c' scaler) -------------------------------------------------------
IND_VALUE       = 0xC1
IND_ADDR_LO     = 0xC2
IND_ADDR_HI     = 0xC3
IND_READY       = 0xC2          ; bit 2 of SFR 0xC0: the value is there

;---- I2C-slave register offsets ----------------------------------------------------------------
SL_ENABLE       = 0
SL_CONFIG       = 3
SL_STATUS       = 5             ; bit 0: message ended, bit 3: 16-byte chunk waiting
SL_REPLY_LEN    = 8
SL_REPLY_INDEX  = 10
SL_REPLY_DATA   = 11
SL_RX_COUNT     = 12
SL_RX_INDEX     = 13
SL_RX_DATA      = 14

STATUS_ENDED    = 0x01
STATUS_CHUNK    = 0x08
CHUNK_SIZE      = 16
HEADER_SIZE     = 5             ; length, command, address high, middle, low

;---- messages ----------------------------------------------------------------------------------
CMD_FLASH       = 0x66          ; "f"
CMD_RUNLENGTH   = 0x6C          ; "l"
CMD_READ        = 0x72          ; "r"
CMD_TYPE        = 0x74          ; "t"
ANSWER_ALIVE    = 0x6C          ; "l"
ANSWER_REPLY    = 0x72          ; "r"

;---- receive buffers (XDATA) -------------------------------------------------------------------
BUFFER_A        = 0x0000
BUFFER_B        = 0x00FF
XDATA_CLEAR_END = 0x10          ; XDATA 0x0000..0x0FFF is cleared at start

;---- state bits (internal byte 0x20) -----------------------------------------------------------
F_HEADER        = 0x00          ; the next chunk begins a message
F_ENDED         = 0x01          ; the current chunk ended the message
F_BUSY          = 0x02          ; a flash byte is started and not yet confirmed
F_RUNLENGTH     = 0x03          ; the block being programmed came in an "l" message
F_BUFFER_B      = 0x04          ; the next message is received into buffer B
F_ACK           = 0x05          ; the block just received passed its checks
F_UNSTORABLE    = 0x06          ; the message's data does not fit its length: not stored

;---- state bytes -------------------------------------------------------------------------------
V_TYPE          = 0x30          ; flash addressing type (1, 2, 3)
V_LEN           = 0x31          ; message header: length ...
V_CMD           = 0x32          ; ... command ...
V_ADDR_HI       = 0x33          ; ... address bits 16..23 ...
V_ADDR_MID      = 0x34          ; ... bits 8..15 ...
V_ADDR_LO       = 0x35          ; ... bits 0..7
V_REMAIN        = 0x36          ; data bytes of the message still to receive
V_TAKE          = 0x37          ; bytes to take from the current chunk
V_CHECK         = 0x38          ; XOR of the data bytes received
V_EXPECT        = 0x39          ; bytes the message must count: length + 2
V_RXPTR         = 0x3A          ; receive pointer, 2 bytes (low first)
V_PGPTR         = 0x3C          ; program pointer, 2 bytes (low first)
V_PGCOUNT       = 0x3E          ; bytes to program
V_FADDR         = 0x3F          ; flash address, 3 bytes (low first)
V_ERRORS        = 0x42          ; failed checks of the current flash byte; 0x55: type unsupported
V_REWRITES      = 0x43          ; bus writes made while V_ERRORS was not 0
STACK_START     = 0x44          ; the stack grows from 0x45

TYPE_START      = 2
ERR_TYPE        = 0x55
ERR_GIVE_UP     = 0xF0          ; a byte still wrong with more errors than this is given up
ERR_REREAD_BIT  = 0xE5          ; acc.5: read back again at once instead of rewriting

        .if VARIANT_C
REWRITES_START  = 0x11
        .else
REWRITES_START  = 0
        .endif

;---- slave register access ---------------------------------------------------------------------
        .if VARIANT_C
SLAVE_BASE      = 0x9400
        .macro  SLAVE_READ reg          ; a := slave register
        mov     dptr,#(SLAVE_BASE+reg)
        acall   read_indirect
        .endm
        .macro  SLAVE_WRITE reg         ; slave register := a
        mov     dptr,#(SLAVE_BASE+reg)
        movx    @dptr,a
        .endm
        .else
SLAVE_BASE      = 0xB1
        .macro  SLAVE_READ reg
        mov     a,(SLAVE_BASE+reg)
        .endm
        .macro  SLAVE_WRITE reg
        mov     (SLAVE_BASE+reg),a
        .endm
        .endif

;==============================================================================================
; Start
;==============================================================================================
start:
        mov     SCALER_F2,#0
        clr     a
        mov     r0,#0xFF                ; internal memory 0x01..0xFF := 0
clear_iram:
        mov     @r0,a
        djnz    r0,clear_iram
        mov     sp,#STACK_START
        mov     dptr,#0x0000            ; XDATA 0x0000..0x0FFF := 0
clear_xram:
        clr     a
        movx    @dptr,a
        inc     dptr
        mov     a,dph
        cjne    a,#XDATA_CLEAR_END,clear_xram

        setb    F_HEADER
        mov     V_TYPE,#TYPE_START
        mov     V_REWRITES,#REWRITES_START

        mov     SCALER_CA,#0x67
        mov     SCALER_C9,#0x45
        mov     dptr,#XREG_8018
        mov     a,#0x11
        movx    @dptr,a
        mov     dptr,#XREG_80F9
        .if VARIANT_C
        acall   read_indirect
        anl     a,#0xCF
        movx    @dptr,a
        inc     dptr
        mov     a,#1
        movx    @dptr,a
        inc     dptr
        movx    @dptr,a
        .else
        mov     a,#0xC9
        movx    @dptr,a
        .endif

        mov     a,#1
        SLAVE_WRITE SL_ENABLE
        mov     a,#0x1B
        SLAVE_WRITE SL_CONFIG
        SLAVE_WRITE SL_STATUS
        clr     a
        SLAVE_WRITE SL_REPLY_INDEX
        mov     a,#ANSWER_ALIVE
        SLAVE_WRITE SL_REPLY_DATA
        mov     a,#1
        SLAVE_WRITE SL_REPLY_LEN
        clr     a
        SLAVE_WRITE SL_RX_INDEX

;==============================================================================================
; Main loop: take a waiting chunk of the I2C slave, else run one programming step.
;==============================================================================================
main_loop:
        SLAVE_READ SL_STATUS
        anl     a,#(STATUS_ENDED|STATUS_CHUNK)
        jnz     take_chunk
        acall   program_step
        sjmp    main_loop

take_chunk:
        rrc     a                       ; C := message ended
        mov     F_ENDED,c
        mov     a,#STATUS_CHUNK
        addc    a,#0                    ; 9 when the message ended, else 8
        SLAVE_WRITE SL_STATUS
        clr     a                       ; no reply until this message is answered (early, so
        SLAVE_WRITE SL_REPLY_LEN        ; that a quick master read cannot take the old one)
        jnb     F_HEADER,continuation

        clr     a
        SLAVE_WRITE SL_RX_INDEX
        mov     r0,#V_LEN
        mov     r7,#HEADER_SIZE
read_header:
        acall   receive_byte
        mov     @r0,a
        inc     r0
        djnz    r7,read_header
        mov     V_CHECK,#0
        mov     a,V_LEN
        add     a,#2
        mov     V_EXPECT,a
        clr     F_UNSTORABLE
        mov     a,V_LEN
        clr     c
        subb    a,#(HEADER_SIZE-1)
        jnc     header_length_ok
        setb    F_UNSTORABLE            ; shorter than its own header
        clr     a
header_length_ok:
        mov     V_REMAIN,a
        mov     V_TAKE,#(CHUNK_SIZE-HEADER_SIZE)
        sjmp    chunk_size_known
continuation:
        mov     V_TAKE,#CHUNK_SIZE
chunk_size_known:
        jnb     F_ENDED,chunk_counted
        mov     V_TAKE,V_REMAIN         ; the last chunk holds all the rest
chunk_counted:
        mov     c,F_ENDED
        mov     F_HEADER,c

        mov     a,V_CMD
        cjne    a,#CMD_FLASH,not_flash
        sjmp    block_path
not_flash:
        cjne    a,#CMD_RUNLENGTH,not_runlength
        sjmp    block_path
not_runlength:
        cjne    a,#CMD_READ,not_read
        ajmp    read_path
not_read:
        cjne    a,#CMD_TYPE,main_loop   ; unknown command: no reply
        ajmp    type_path

;==============================================================================================
; Block path ("f", "l"): store the chunk's data bytes; at the message's end check it, wait for
; the block before it, reply and hand this block to the programmer.
;==============================================================================================
block_path:
        mov     a,V_TAKE
        jz      block_data_done
        mov     r7,a
store_data:
        acall   receive_byte
        xrl     V_CHECK,a
        mov     r6,a
        mov     a,V_REMAIN
        jnz     store_data_byte
        setb    F_UNSTORABLE            ; more data than the length announced: keep none of it
        sjmp    next_data
store_data_byte:
        dec     V_REMAIN
        mov     dpl,V_RXPTR
        mov     dph,V_RXPTR+1
        mov     a,r6
        movx    @dptr,a
        inc     dptr
        mov     V_RXPTR,dpl
        mov     V_RXPTR+1,dph
next_data:
        djnz    r7,store_data
block_data_done:
        jb      F_ENDED,block_complete
        ajmp    main_loop

block_complete:
        acall   receive_byte            ; the check byte
        xrl     a,V_CHECK
        mov     r6,a
        SLAVE_READ SL_RX_COUNT
        xrl     a,V_EXPECT
        orl     a,r6                    ; 0: check byte and count both match
        clr     F_ACK
        jnz     wait_previous
        jb      F_UNSTORABLE,wait_previous
        setb    F_ACK

wait_previous:
        acall   program_step
        jc      wait_previous

        acall   reply_start
        mov     a,V_ERRORS
        acall   reply_put
        clr     a
        mov     c,F_ACK
        rlc     a
        acall   reply_put
        mov     a,V_CHECK
        acall   reply_put
        mov     a,V_REWRITES
        acall   reply_put
        mov     a,#5
        SLAVE_WRITE SL_REPLY_LEN
        mov     V_REWRITES,#0

        jb      F_BUFFER_B,hand_over_b
        mov     V_PGCOUNT,V_RXPTR       ; received into A: count = pointer - 0x0000
        mov     V_RXPTR,#<BUFFER_B
        mov     V_RXPTR+1,#>BUFFER_B
        mov     V_PGPTR,#<BUFFER_A
        mov     V_PGPTR+1,#>BUFFER_A
        sjmp    handed_over
hand_over_b:
        mov     a,V_RXPTR               ; received into B: count = pointer - 0x00FF (8 bits)
        clr     c
        subb    a,#<BUFFER_B
        mov     V_PGCOUNT,a
        mov     V_RXPTR,#<BUFFER_A
        mov     V_RXPTR+1,#>BUFFER_A
        mov     V_PGPTR,#<BUFFER_B
        mov     V_PGPTR+1,#>BUFFER_B
handed_over:
        cpl     F_BUFFER_B
        mov     V_FADDR,V_ADDR_LO
        mov     V_FADDR+1,V_ADDR_MID
        mov     V_FADDR+2,V_ADDR_HI
        jb      F_ACK,block_accepted
        mov     V_PGCOUNT,#0            ; dropped: the master sends it again
block_accepted:
        clr     F_RUNLENGTH
        mov     a,V_CMD
        cjne    a,#CMD_RUNLENGTH,block_mode_set
        setb    F_RUNLENGTH
        acall   end_of_runs             ; a block without runs starts with its end mark
block_mode_set:
        mov     a,V_PGCOUNT
        jz      block_started
        mov     V_ERRORS,#0             ; a new block starts clean (the old count was reported)
block_started:
        ajmp    main_loop

;==============================================================================================
; Read path ("r"): reply "r" and count flash bytes from the message address.
;==============================================================================================
read_path:
        acall   receive_byte
        mov     r6,a                    ; count
        mov     r7,a
        acall   reply_start
        mov     r2,V_ADDR_LO
        mov     r3,V_ADDR_MID
        mov     r4,V_ADDR_HI
        mov     a,r7
        jz      read_done
read_next:
        acall   flash_read
        acall   reply_put
        inc     r2
        cjne    r2,#0,read_advanced
        inc     r3
        cjne    r3,#0,read_advanced
        inc     r4
read_advanced:
        djnz    r7,read_next
read_done:
        mov     a,r6
        inc     a
        SLAVE_WRITE SL_REPLY_LEN
        ajmp    main_loop

;==============================================================================================
; Type path ("t"): take the addressing type from the third message byte; reply "r", type.
; A message shorter than its three bytes changes nothing and is answered all the same.
;==============================================================================================
type_path:
        SLAVE_READ SL_RX_COUNT
        clr     c
        subb    a,#3
        jc      type_answer
        mov     a,V_LEN
        clr     c
        subb    a,#2
        jc      type_answer
        mov     V_TYPE,V_ADDR_HI
type_answer:
        acall   reply_start
        mov     a,V_TYPE
        acall   reply_put
        mov     a,#2
        SLAVE_WRITE SL_REPLY_LEN
        ajmp    main_loop

;==============================================================================================
; Programming step.  Returns C = 1 while a flash byte is in flight (busy), C = 0 when idle:
; the block is programmed, given up, or its addressing type is not supported.
;==============================================================================================
program_step:
        jb      F_BUSY,check_byte
        mov     a,V_PGCOUNT
        jz      step_idle
        setb    F_BUSY
        sjmp    program_current

check_byte:
        acall   byte_to_program
        mov     r5,a
compare_again:
        acall   flash_read_current
        xrl     a,r5
        jz      byte_confirmed
        mov     a,V_ERRORS
        add     a,#(0xFF-ERR_GIVE_UP)   ; C: more than ERR_GIVE_UP errors
        jc      give_up
        inc     V_ERRORS
        mov     a,V_ERRORS
        jb      ERR_REREAD_BIT,compare_again
        sjmp    program_current

byte_confirmed:
        mov     V_ERRORS,#0
        inc     V_FADDR
        mov     a,V_FADDR
        jnz     address_advanced
        inc     V_FADDR+1
        mov     a,V_FADDR+1
        jnz     address_advanced
        inc     V_FADDR+2
address_advanced:
        jb      F_RUNLENGTH,run_confirmed
        dec     V_PGCOUNT
        acall   next_program_byte
        sjmp    step_next

run_confirmed:                          ; the byte at the program pointer counts the run
        acall   program_pointer_dptr
        movx    a,@dptr
        dec     a
        movx    @dptr,a
        jnz     step_next
        acall   next_program_byte       ; run done: skip its count and byte
        acall   next_program_byte
        mov     a,V_PGCOUNT
        clr     c
        subb    a,#2
        jnc     run_counted
        clr     a                       ; a cut-off pair ends the block
run_counted:
        mov     V_PGCOUNT,a
        acall   end_of_runs

step_next:
        mov     a,V_PGCOUNT
        jnz     program_current
        clr     F_BUSY
step_idle:
        clr     c
        ret

program_current:
        acall   program_byte
        jc      step_busy
give_up:                                ; nothing more of this block is programmed
        clr     F_BUSY
        mov     V_PGCOUNT,#0
        clr     c
step_busy:
        ret

; In run-length mode: a count of 0 at the program pointer ends the runs; the rest of the block
; is plain bytes.
end_of_runs:
        jnb     F_RUNLENGTH,runs_go_on
        acall   program_pointer_dptr
        movx    a,@dptr
        jnz     runs_go_on
        mov     a,V_PGCOUNT
        jz      runs_go_on
        clr     F_RUNLENGTH
        dec     V_PGCOUNT
        acall   next_program_byte
runs_go_on:
        ret

; a := the byte to program: the buffer byte at the program pointer, or the one after it in
; run-length mode.
byte_to_program:
        acall   program_pointer_dptr
        jnb     F_RUNLENGTH,byte_at_pointer
        inc     dptr
byte_at_pointer:
        movx    a,@dptr
        ret

program_pointer_dptr:
        mov     dpl,V_PGPTR
        mov     dph,V_PGPTR+1
        ret

next_program_byte:
        inc     V_PGPTR
        mov     a,V_PGPTR
        jnz     pointer_advanced
        inc     V_PGPTR+1
pointer_advanced:
        ret

;==============================================================================================
; Program a byte: the three unlock writes of the addressing type, then the byte to program at
; the flash address.  C = 1 when written; C = 0 for an unsupported type (V_ERRORS := 0x55).
;==============================================================================================
program_byte:
        mov     a,V_TYPE
        dec     a
        cjne    a,#3,type_range
type_range:
        jc      type_supported
        mov     V_ERRORS,#ERR_TYPE
        clr     c
        ret
type_supported:
        mov     b,#9                    ; three 3-byte unlock addresses per type
        mul     ab
        mov     r1,a
        mov     a,#0xAA
        acall   unlock_write
        mov     a,#0x55
        acall   unlock_write
        mov     a,#0xA0
        acall   unlock_write
        acall   byte_to_program
        mov     r2,V_FADDR
        mov     r3,V_FADDR+1
        mov     r4,V_FADDR+2
        acall   flash_write
        setb    c
        ret

; Write a at the unlock address at offset r1 of unlock_addresses; r1 moves to the next one.
unlock_write:
        mov     r5,a
        mov     dptr,#unlock_addresses
        mov     a,r1
        movc    a,@a+dptr
        mov     r2,a
        inc     r1
        mov     a,r1
        movc    a,@a+dptr
        mov     r3,a
        inc     r1
        mov     a,r1
        movc    a,@a+dptr
        mov     r4,a
        inc     r1
        mov     a,r5
        sjmp    flash_write

; Per addressing type 1, 2, 3: the addresses of the writes of 0xAA, 0x55 and 0xA0
; (bits 0..7, 8..15, 16..17).
unlock_addresses:
        .db     0x55,0x05,0x00, 0xAA,0x02,0x00, 0x55,0x05,0x00
        .db     0x55,0x55,0x00, 0xAA,0x2A,0x00, 0x55,0x55,0x00
        .db     0xAA,0x0A,0x00, 0x55,0x05,0x00, 0xAA,0x0A,0x00

;==============================================================================================
; Flash access.  Address in r2 (bits 0..7), r3 (8..15), r4 (16, 17).
;==============================================================================================
flash_address:
        mov     FL_ADDR_LO,r2
        mov     FL_ADDR_MID,r3
        xch     a,r4
        mov     c,acc.1
        mov     FL_A17,c
        mov     c,acc.0
        mov     FL_A16,c
        xch     a,r4
        ret

flash_read_current:
        mov     r2,V_FADDR
        mov     r3,V_FADDR+1
        mov     r4,V_FADDR+2
flash_read:                             ; a := flash byte
        setb    FL_WE
        mov     FL_DIR,#0
        acall   flash_address
        clr     FL_OE
        mov     a,FL_DATA
        setb    FL_OE
        ret

flash_write:                            ; flash byte := a
        setb    FL_OE
        mov     FL_DIR,#1
        acall   flash_address
        clr     FL_WE
        mov     FL_DATA,a
        setb    FL_WE
        mov     a,V_ERRORS
        jz      write_done
        inc     V_REWRITES
        mov     r0,a                    ; a pass of the wait per error
write_wait:
        djnz    r0,write_wait
write_done:
        ret

;==============================================================================================
; I2C slave
;==============================================================================================
receive_byte:                           ; a := next received byte
        SLAVE_READ SL_RX_DATA
        ret

reply_start:                            ; a new reply beginning with "r"
        clr     a
        SLAVE_WRITE SL_REPLY_INDEX
        mov     a,#ANSWER_REPLY
reply_put:                              ; append a to the reply
        SLAVE_WRITE SL_REPLY_DATA
        ret

        .if VARIANT_C
read_indirect:                          ; a := the scaler register at dptr
        mov     IND_ADDR_HI,dph
        mov     IND_ADDR_LO,dpl
wait_indirect:
        jnb     IND_READY,wait_indirect
        mov     a,IND_VALUE
        ret
        .endif
