"""Turns one "Canvas" row into the form older documents have, with the standard library only.

Usage: write_legacy_canvas.py <document> <canvas index> <channel order or NULL> <profile form>
The default colour columns become NULL and the channel order is set as given. Profile form
"name-only" keeps the display source profile's name but drops its bytes and the whole
destination pair; "keep" leaves the profiles alone.
"""
import sqlite3
import sys


def main():
    path, index, order, form = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    connection = sqlite3.connect(path)
    connection.execute(
        "UPDATE Canvas SET CanvasDefaultColorTypeIndex = NULL, CanvasDefaultColorBlackChecked = NULL,"
        " CanvasDefaultColorWhiteChecked = NULL, CanvasDefaultToneLine = NULL, CanvasDefaultChannelOrder = ?"
        " WHERE MainId = ?", (None if order == "NULL" else int(order), index))
    if form == "name-only":
        connection.execute(
            "UPDATE Canvas SET CanvasSrcProfileName = 'Old display', CanvasSrcProfile = NULL,"
            " CanvasDstProfileName = NULL, CanvasDstProfile = NULL WHERE MainId = ?", (index,))
    connection.commit()


main()
