; A 16-bit Windows setup program (NE) in its least form, as Wine's 16-bit loader takes
; one: one code segment, one automatic data segment, no module references, no call to
; InitTask. It copies D:\ORV3\DISK2\ORV31.002 to C:\NE.TXT through int 21h and ends
; with 4Ch; any failed call ends it with code 1.
bits 16
%define NE_HEADER 0x80
%define SHIFT 4                 ; segment offsets in the file count 16-byte units
%define CODE_AT 0x200
%define DATA_AT 0x400

section stub start=0 vstart=0
  ; The DOS header: one 128-byte page, 4 paragraphs of header, the stub's code at 0x40.
  db 'MZ'
  dw 0x80, 1, 0, 4, 0, 0xFFFF, 0, 0x80, 0, 0x40, 0, 0x40, 0
  times 0x3C-($-$$) db 0
  dd NE_HEADER
  mov ax, 0x4C01                ; run under DOS: end at once
  int 0x21
  times NE_HEADER-($-$$) db 0
ne:
  db 'NE', 5, 10                ; signature, linker version
  dw entries-ne, entries_end-entries
  dd 0                          ; CRC
  dw 0x0302                     ; a data segment per instance; a Windows program
  dw 2                          ; the automatic data segment
  dw 0x400, 0x1000              ; heap and stack
  dw start, 1                   ; CS:IP
  dw 0, 2                       ; SS:SP, the stack at the end of the data segment
  dw 2, 0                       ; segments, module references
  dw nonresident_end-nonresident
  dw segments-ne, resident-ne, resident-ne, modules-ne, imported-ne
  dd nonresident                ; from the file's start
  dw 0, SHIFT, 0                ; movable entries, shift, resource segments
  db 2, 0                       ; for Windows
  dw 0, 0, 0, 0x030A            ; Windows 3.10
segments:                       ; offset, length, flags, size
  dw CODE_AT >> SHIFT, code_end, 0x0040, code_end
  dw DATA_AT >> SHIFT, data_end, 0x0041, data_end
resident:
  db 5, 'SETUP'
  dw 0
  db 0
modules:
imported:
  db 0
entries:
  db 0
entries_end:
nonresident:
  db 5, 'SETUP'
  dw 0
  db 0
nonresident_end:

section code start=CODE_AT vstart=0
start:
  push ss                       ; the stack lies in the automatic data segment
  pop ds
  mov ax, 0x3D00                ; open for reading
  mov dx, source
  int 0x21
  jc fail
  mov bx, ax
  mov ah, 0x3F                  ; read
  mov cx, buffer_size
  mov dx, buffer
  int 0x21
  jc fail
  mov [count], ax
  mov ah, 0x3E                  ; close
  int 0x21
  mov ah, 0x3C                  ; create
  xor cx, cx
  mov dx, target
  int 0x21
  jc fail
  mov bx, ax
  mov ah, 0x40                  ; write
  mov cx, [count]
  mov dx, buffer
  int 0x21
  jc fail
  mov ah, 0x3E
  int 0x21
  mov ax, 0x4C00
  int 0x21
fail:
  mov ax, 0x4C01
  int 0x21
code_end:

section data start=DATA_AT vstart=0
  times 16 db 0                 ; the instance data Windows keeps in a data segment's first bytes
source db 'D:\ORV3\DISK2\ORV31.002', 0
target db 'C:\NE.TXT', 0
count dw 0
buffer_size equ 512
buffer times buffer_size db 0
data_end:
