; A DOS setup program (an MZ file without a newer header): it copies
; D:\ORV3\DISK1\SETUP.INF to C:\DOS.TXT through int 21h and ends with 4Ch; any failed
; call ends it with code 1. Code, data and stack share one segment.
bits 16
%define HEADER 0x40

section header start=0 vstart=0
  ; A header of 4 paragraphs and no relocations, e_lfanew 0; SS = CS, SP at stack_top.
  db 'MZ'
  dw file_end % 512, (file_end + 511) / 512, 0, HEADER / 16, 0x40, 0xFFFF, 0, stack_top, 0, start, 0, HEADER, 0
  times HEADER-($-$$) db 0

section code start=HEADER vstart=0
start:
  push cs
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
source db 'D:\ORV3\DISK1\SETUP.INF', 0
target db 'C:\DOS.TXT', 0
count dw 0
buffer_size equ 512
buffer times buffer_size db 0
  times 256 db 0
stack_top:
file_end equ HEADER + $-$$
