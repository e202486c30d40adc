"""Prints the 32-bit FNV-1a hash of the last FRAME_BYTES bytes of a file."""
import sys

path, frame_bytes = sys.argv[1], int(sys.argv[2])
with open(path, "rb") as file:
    data = file.read()[-frame_bytes:]
value = 2166136261
for byte in data:
    value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
print(f"{value:08x}")
