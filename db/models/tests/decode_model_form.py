#!/usr/bin/env python3
"""Decodes the stored form of one model: prints "id <id>", then per file
"<name with backslashes> <data in hexadecimal>"."""
import struct
import sys

with open(sys.argv[1], "rb") as f:
    form = f.read()
zero, model_id, count = struct.unpack_from(">III", form, 0)
assert zero == 0, zero
print(f"id {model_id}")
at = 12
for _ in range(count):
    record, name_length = struct.unpack_from(">II", form, at)
    name = form[at + 8:at + 8 + name_length].decode("utf-8")
    (data_length,) = struct.unpack_from(">I", form, at + 8 + name_length)
    data = form[at + 12 + name_length:at + 12 + name_length + data_length]
    assert len(data) == data_length
    assert record == 8 + name_length + data_length, (record, name_length, data_length)
    print(f"{name.replace(':', chr(92))} {data.hex()}")
    at += 4 + record
assert at == len(form), (at, len(form))
