#!/usr/bin/env python3
"""Decodes one stored offscreen row of a native document with nothing but sqlite3 and zlib.

Usage: decode_stored_offscreen.py DOCUMENT MAIN_ID PIXELS_OUT
Prints the stored values one record a line and writes the inflated bytes of every block
that holds data, in block order, to PIXELS_OUT. Any disagreement of the stored bytes with
their own lengths, tags and indices stops it with an assertion.
"""
import sqlite3
import struct
import sys
import zlib


def i32(blob, at):
    return struct.unpack_from('>i', blob, at)[0]


def u32(blob, at):
    return struct.unpack_from('>I', blob, at)[0]


def tag(blob, at, name):
    count = i32(blob, at)
    text = bytes(blob[at + 4:at + 4 + 2 * count]).decode('utf-16-be')
    assert text == name, (text, name)
    return at + 4 + 2 * count


def counted_list(blob, at):
    header, count, size = i32(blob, at), i32(blob, at + 4), i32(blob, at + 8)
    return [i32(blob, at + header + i * size) for i in range(count)], at + header + count * size


def main():
    document, main_id, pixels_out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    row = sqlite3.connect(document).execute(
        'SELECT Attribute, BlockData FROM Offscreen WHERE MainId = ?', (main_id,)).fetchone()
    attribute, data = bytes(row[0]), bytes(row[1])

    header, p_len, i_len, s_len = struct.unpack_from('>4i', attribute, 0)
    assert header + p_len + i_len + s_len == len(attribute)
    at = tag(attribute, header, 'Parameter')
    parameters = struct.unpack_from('>%di' % ((header + p_len - at) // 4), attribute, at)
    print('parameter', *parameters)

    at = tag(attribute, header + p_len, 'InitColor')
    fill_header, do_initialize, alpha, count, size = struct.unpack_from('>iIIii', attribute, at)
    values = [u32(attribute, at + fill_header + k * size) for k in range(count)]
    print('fill', do_initialize, alpha, *values)

    at = tag(attribute, header + p_len + i_len, 'BlockSize')
    sizes, end = counted_list(attribute, at)
    assert end == len(attribute)
    print('sizes', *sizes)

    pixels = bytearray()
    position = 0
    for index in range(parameters[2] * parameters[3]):
        length = i32(data, position)
        at = tag(data, position + 4, 'BlockDataBeginChunk')
        stored_index, buffer_bytes, width, height, has_data = struct.unpack_from('>5i', data, at)
        at += 20
        assert stored_index == index and length == sizes[index] and (width, height) == (256, 256)
        if has_data:
            compressed = i32(data, at)
            frame = data[at + 4:at + 4 + compressed]
            stream_length = int.from_bytes(frame[:4], 'little')
            raw = zlib.decompress(frame[4:4 + stream_length])
            assert len(raw) == buffer_bytes
            print('block', index, buffer_bytes, len(pixels))
            pixels += raw
            at += 4 + compressed
        else:
            print('block', index, buffer_bytes, -1)
        at = tag(data, at, 'BlockDataEndChunk')
        assert at == position + length
        position = at

    at = tag(data, position, 'BlockStatus')
    status, end = counted_list(data, at)
    assert end == len(data)
    print('status', *status)
    with open(pixels_out, 'wb') as out:
        out.write(pixels)


if __name__ == '__main__':
    main()
