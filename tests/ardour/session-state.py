#!/usr/bin/env python3
"""Puts a Nubo state block, with extra state parts, into a saved Ardour 7 session in the
form Ardour keeps each format's state in, so that reopening the session restores it
through the plug-in's own state call, as for a project saved with those settings: the
LV2's state string in the state.ttl of its plugins/ folder (the framework's base-64 text
of the block) and the VST3's component state in the <chunk> of the session file (a
.vstpreset-style container).

Usage: session-state.py SESSION_FOLDER SESSION_NAME STATE_FILE PART_XML
"""
import base64
import pathlib
import re
import struct
import sys

BLOCK_MAGIC = b"VC2!"
JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
NUBO_LV2_URI = "https://ostrel.example/plugins/nubo"


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def block_length(block):
    """The length of the framed block at the start of the bytes: its header, its text and
    the zero byte after it."""
    if block[:4] != BLOCK_MAGIC:
        fail("not a state block")
    return 8 + struct.unpack_from("<I", block, 4)[0] + 1


def with_part(block, part):
    """The block with the part added as its document's last element."""
    text = block[8:block_length(block) - 1]
    closing = b"</PLUGIN>"
    if not text.endswith(closing):
        fail("the state block's document does not end with </PLUGIN>")
    text = text[: -len(closing)] + part.encode() + closing
    return BLOCK_MAGIC + struct.pack("<I", len(text)) + text + b"\0"


def juce_base64(data):
    """MemoryBlock::toBase64Encoding: the size, a dot, then 6 bits at a time, lowest first."""
    bits = int.from_bytes(data, "little")
    chars = (len(data) * 8 + 5) // 6
    return str(len(data)) + "." + "".join(JUCE_BASE64[(bits >> (6 * i)) & 63] for i in range(chars))


def vst3_chunk(chunk, block):
    """The chunk with its component state's block replaced; what the framework's wrapper
    appends after the block, and the other entries, stay."""
    if chunk[:4] != b"VST3":
        fail("the VST3 chunk is not a .vstpreset container")
    list_at = struct.unpack_from("<q", chunk, 40)[0]
    if chunk[list_at:list_at + 4] != b"List":
        fail("the VST3 chunk has no entry list")
    count = struct.unpack_from("<i", chunk, list_at + 4)[0]
    entries = []
    for i in range(count):
        at = list_at + 8 + 20 * i
        name, offset, size = struct.unpack_from("<4sqq", chunk, at)
        data = chunk[offset:offset + size]
        if name == b"Comp":
            data = block + data[block_length(data):]
        entries.append((name, data))
    body, listing = b"", b""
    for name, data in entries:
        listing += struct.pack("<4sqq", name, 48 + len(body), len(data))
        body += data
    head = chunk[:40] + struct.pack("<q", 48 + len(body))
    return head + body + b"List" + struct.pack("<i", len(entries)) + listing


def main():
    if len(sys.argv) != 5:
        fail(__doc__.strip().splitlines()[-1])
    folder, name, state_file, part = sys.argv[1:]
    folder = pathlib.Path(folder)
    block = pathlib.Path(state_file).read_bytes()
    block = with_part(block[: block_length(block)], part)
    session_file = folder / (name + ".ardour")
    session = session_file.read_text()

    lv2_states = 0
    for match in re.finditer(r'<Processor id="(\d+)"[^>]*type="lv2" unique-id="([^"]*)"(.*?)</Processor>', session, re.S):
        state_dir = re.search(r'state-dir="([^"]*)"', match.group(3))
        if match.group(2) != NUBO_LV2_URI or state_dir is None:
            continue
        ttl = folder / "plugins" / match.group(1) / state_dir.group(1) / "state.ttl"
        text, replaced = re.subn(r'(StateString> )"[^"]*"', lambda m: m.group(1) + '"' + juce_base64(block) + '"',
                                 ttl.read_text())
        if replaced != 1:
            fail("no Nubo state string in " + str(ttl))
        ttl.write_text(text)
        lv2_states += 1

    def replace_chunk(match):
        chunk = vst3_chunk(base64.b64decode(match.group(2)), block)
        return match.group(1) + base64.b64encode(chunk).decode() + match.group(3)

    session, vst3_states = re.subn(r'(<Processor [^>]*type="vst3"[^>]*>.*?<chunk>)([^<]*)(</chunk>)', replace_chunk,
                                   session, flags=re.S)
    session_file.write_text(session)
    print("check: the session holds the state with %s for %d LV2 and %d VST3 instance(s)" % (part, lv2_states,
                                                                                        vst3_states))
    if lv2_states == 0 or vst3_states == 0:
        fail("the session lacks an LV2 or a VST3 instance of Nubo")


main()
