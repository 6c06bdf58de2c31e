; The menu program of a MultiROM: lists the games of the game table and starts the chosen one
; through the Doctor GB mapper. One assembly unit; the parts are included below.

    .include "hardware.inc"
    .include "memory.inc"

    .area MENU (ABS)

; 0x0000-0x003F: no restart vector is used. The PC program writes the settings at 0x20-0x24
; and the end of the image at 0x25; 0x30-0x35 carries the mark by which a cartridge is known to
; hold a MultiROM.
    .org 0x0000
    .rept 0x20
    .db 0
    .endm
    .org SETTING_ADVANCED
    .db 0                   ; advanced menu: 1 on, 0 off
    .db 0, 0                ; text colour, a Game Boy Color word, low byte first
    .db 0, 0                ; background colour
    .db 0                   ; the unit after the last game
    .rept 0x30 - 0x26
    .db 0
    .endm
    .org 0x0030
    .ascii "TALVIK"
    .db 0, 0

; Interrupts stay disabled; the vectors only return in case one slips through.
    .org 0x0040
    reti
    .org 0x0048
    reti
    .org 0x0050
    reti
    .org 0x0058
    reti
    .org 0x0060
    reti

; Entry point. The logo, title and checksums from 0x0104 on are filled in by makebin.
    .org 0x0100
    nop
    jp start

    .org 0x0150
    .include "main.s"
    .include "joypad.s"
    .include "video.s"
    .include "text.s"
    .include "table.s"
    .include "list.s"
    .include "info.s"
    .include "launch.s"
    .include "strings.s"

font_glyphs:
    .include "font.inc"

; 0x4000: the game count, then room for the 47-byte entries up to the end of the 32 KB.
; All zero, because the PC program leaves some entry bytes as this file has them.
    .org GAME_COUNT
    .rept 0x4000
    .db 0
    .endm
