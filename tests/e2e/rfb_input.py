#!/usr/bin/env python3
"""Input for a Wayland session: a VNC client of wayvnc, whose virtual pointer and keyboard
stay on the compositor's seat while this client is connected (one-shot tools such as wtype
add a keyboard for each call, and the seat that loses it takes the focus away).

    rfb_input.py SOCKET     wayvnc's unix socket (wayvnc --unix-socket SOCKET)

Reads commands on standard input and answers each with a line "ok" once sent:
    pointer X Y BUTTONS     moves the pointer to X,Y with BUTTONS held (1 left, 0 none)
    key KEYSYM DOWN         an X keysym (0xff0d Return), pressed (1) or released (0)
"""
import socket
import struct
import sys
import threading


def receive(connection, count):
    data = b""
    while len(data) < count:
        chunk = connection.recv(count - len(data))
        if not chunk:
            sys.exit("wayvnc closed the connection")
        data += chunk
    return data


def connect(path):
    connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    connection.connect(path)
    receive(connection, 12)  # the server's protocol version
    connection.sendall(b"RFB 003.008\n")
    kinds = receive(connection, receive(connection, 1)[0])
    if 1 not in kinds:
        sys.exit("wayvnc asks for authentication")
    connection.sendall(bytes([1]))  # no authentication
    if receive(connection, 4) != b"\0\0\0\0":
        sys.exit("wayvnc refused the connection")
    connection.sendall(bytes([1]))  # shared
    receive(connection, 20)  # size and pixel format
    receive(connection, struct.unpack(">I", receive(connection, 4))[0])  # the desktop's name
    return connection


def drain(connection):
    # The server may speak (clipboard text, bells); nothing of it is needed.
    while connection.recv(65536):
        pass


def main():
    connection = connect(sys.argv[1])
    threading.Thread(target=drain, args=(connection,), daemon=True).start()
    print("ok", flush=True)
    for line in sys.stdin:
        words = line.split()
        if words[0] == "pointer":
            x, y, buttons = (int(w) for w in words[1:4])
            connection.sendall(struct.pack(">BBHH", 5, buttons, x, y))
        elif words[0] == "key":
            connection.sendall(struct.pack(">BBHI", 4, int(words[2]), 0, int(words[1], 0)))
        else:
            sys.exit("unknown command: " + line)
        print("ok", flush=True)


main()
