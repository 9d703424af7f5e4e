"""File names and set labels of any bytes against every output of strain:
each output read back by Python's own parsers (json, csv, xml.etree), the
name found in it as the format may hold it, and everything else the same as
for a plain name.

What each output makes of a name, computed here from its bytes:
- JSON, CSV and SVG: each ill-formed UTF-8 part (the longest start of a
  sequence that could still have become a character) one U+FFFD, as
  Python's decoder replaces it; in SVG also the characters XML 1.0 forbids.
- CSV: a text cell beginning with = + - @, tab or carriage return gets a '
  first, so that a spreadsheet shows it and never evaluates it.
- Text report and messages: control characters, invalid bytes, the line
  and paragraph separators and the direction controls escaped, so that one
  message is one line.
"""

import csv
import io
import json
import os
import pathlib
import xml.etree.ElementTree as ET

import pytest


def fs(name: bytes) -> str:
    """A name of any bytes as a command-line argument (os.fsencode gives the bytes back)."""
    return os.fsdecode(name)

NAMES = [
    pytest.param(b"ctl\x01\x1b[31m", id="escape-sequence"),
    pytest.param(b"new\nstrain: x.sfd:1: all good", id="forged-line"),
    pytest.param(b"bad\xff\xfe", id="invalid-bytes"),
    pytest.param(b"cut\xe2\x82", id="truncated-sequence"),
    pytest.param(b"over\xc0\xafend", id="overlong-form"),
    pytest.param(b"<&'\">", id="xml-reserved"),
    pytest.param(b"=HYPERLINK(\"x\";\"y\")", id="formula-equals"),
    pytest.param(b"+1", id="formula-plus"),
    pytest.param(b"-2", id="formula-minus"),
    pytest.param(b"@SUM(A1)", id="formula-at"),
    pytest.param(b"\ttab", id="leading-tab"),
    pytest.param(b"\rcr", id="leading-cr"),
    pytest.param(b"a,b\"c", id="csv-reserved"),
    pytest.param(b"del\x7f nel\xc2\x85 rlo\xe2\x80\xae", id="del-c1-bidi"),
    pytest.param(b"non\xef\xbf\xbechar", id="xml-noncharacter"),
]

SFD = ".sfd"


def replaced(name: bytes) -> str:
    return name.decode("utf-8", "replace")


def xml_text(name: bytes) -> str:
    def allowed(c):
        o = ord(c)
        return o in (0x9, 0xA, 0xD) or (o >= 0x20 and o not in (0xFFFE, 0xFFFF))

    return "".join(c if allowed(c) else "\ufffd" for c in replaced(name))


def csv_text(name: bytes) -> str:
    text = replaced(name)
    return "'" + text if text[:1] in ("=", "+", "-", "@", "\t", "\r") else text


def printable(name: bytes) -> str:
    out = []
    for c in name.decode("utf-8", "surrogateescape"):
        o = ord(c)
        if 0xDC80 <= o <= 0xDCFF:  # a byte of no character
            out.append(f"\\x{o - 0xDC00:02x}")
        elif c in "\n\r\t":
            out.append({"\n": "\\n", "\r": "\\r", "\t": "\\t"}[c])
        elif o < 0x20 or o == 0x7F:
            out.append(f"\\x{o:02x}")
        elif 0x80 <= o <= 0x9F or o in (0x2028, 0x2029) or 0x202A <= o <= 0x202E or 0x2066 <= o <= 0x2069:
            out.append(f"\\u{{{o:04x}}}")
        else:
            out.append(c)
    return "".join(out)


def texts(svg: bytes) -> str:
    return "\n".join("".join(e.itertext()) for e in ET.fromstring(svg).iter() if e.tag.endswith("text"))


@pytest.fixture
def files(tmp_path, example_file):
    """The example with one line after its data sets (a warning, whose
    message names the file), under the given name and as plain.sfd."""
    data = pathlib.Path(example_file).read_bytes() + b"one line too many\n"

    def make(name: bytes):
        for n in (name + SFD.encode(), b"plain.sfd"):
            with open(os.path.join(os.fsencode(tmp_path), n), "wb") as f:
                f.write(data)
        return tmp_path

    return make


@pytest.mark.parametrize("name", NAMES)
def test_a_file_name_in_every_output(name, files, run_strain):
    cwd = files(name)
    hostile = name + SFD.encode()

    def both(*args):
        """The runs on the hostile name and on plain.sfd: (status, stdout, stderr) each."""
        return run_strain(*args, fs(hostile), cwd=cwd), run_strain(*args, "plain.sfd", cwd=cwd)

    # Text report and messages: the same lines, the name escaped.
    for args in (("fit",), ("check",)):
        (status, out, err), (plain_status, plain_out, plain_err) = both(*args)
        assert status == plain_status == 0, err
        shown = printable(hostile)
        assert out.decode() == plain_out.decode().replace("plain.sfd", shown), args
        assert err == plain_err.replace("plain.sfd", shown), args
        assert all(line.startswith("strain: ") for line in err.splitlines()), err

    # JSON: the name as its text, invalid UTF-8 replaced.
    (status, out, err), (_, plain_out, _) = both("fit", "--errors", "trials", "--format", "json")
    assert status == 0, err
    document = json.loads(out.decode("utf-8"))
    plain = json.loads(plain_out)
    assert [s["file"] for s in document["dataSets"]] == [replaced(hostile)] * 2
    for s in (*document["dataSets"], *plain["dataSets"]):
        s["file"] = "?"
    assert document == plain

    # CSV: one cell, guarded, every row as long as the header.
    (status, out, err), (_, plain_out, _) = both("fit", "--errors", "trials", "--format", "csv")
    assert status == 0, err
    rows = list(csv.reader(io.StringIO(out.decode("utf-8"), newline="")))
    plain_rows = list(csv.reader(io.StringIO(plain_out.decode(), newline="")))
    assert len(rows) == 3 and all(len(r) == len(rows[0]) for r in rows)
    assert [r[0] for r in rows[1:]] == [csv_text(hostile)] * 2
    assert [r[1:] for r in rows] == [r[1:] for r in plain_rows]

    # SVG of each diagram: well-formed XML that shows the name.
    for diagram in ("stereonet", "flinn", "nadai"):
        status, _, err = run_strain("plot", diagram, fs(hostile), "-o", "p.svg", cwd=cwd)
        assert status == 0, err
        svg = (cwd / "p.svg").read_bytes()
        assert xml_text(hostile) in texts(svg), diagram

    # A file that cannot be read: its record in CSV and JSON, one message.
    missing = b"no " + hostile
    status, out, err = run_strain("fit", "--format", "csv", fs(missing), "plain.sfd", cwd=cwd)
    assert status == 1
    assert err == f"strain: {printable(missing)}: cannot be read: No such file or directory\n" + \
        "strain: plain.sfd:15: warning: 1 line after the last of the 2 data sets announced at line 1: not read\n"
    rows = list(csv.reader(io.StringIO(out.decode("utf-8"), newline="")))
    header = rows[0]
    record = dict(zip(header, rows[1]))
    assert record["file"] == csv_text(missing)
    assert record["status"] == "unreadable"
    assert record["reason"] == "cannot be read: No such file or directory"
    status, out, err = run_strain("fit", "--format", "json", fs(missing), "plain.sfd", cwd=cwd)
    record = json.loads(out.decode("utf-8"))["dataSets"][0]
    assert (record["file"], record["status"]) == (replaced(missing), "unreadable")


@pytest.mark.parametrize("label", NAMES)
def test_a_set_label_in_every_output(label, tmp_path, run_strain):
    """Two data sets of the same three sections, labelled `label` and B, in
    CSV: the label where the outputs show it. (The reader trims blanks
    around a field, so a label keeps no leading tab.)"""
    sections = [b"30,40,2.197918,0.05,110.478222,2", b"70,200,1.939488,0.05,41.484309,2",
                b"55,310,2.848029,0.05,173.37138,2"]
    quoted = b'"' + label.replace(b'"', b'""') + b'"'
    body = b"set,dip,dip_direction,ratio,ratio_error,rake,rake_error\n"
    for set_value in (quoted, b"B"):
        body += b"".join(set_value + b"," + s + b"\n" for s in sections)
    (tmp_path / "sets.csv").write_bytes(body)
    label = label.strip(b" \t")

    status, out, err = run_strain("fit", "--format", "json", "sets.csv", cwd=tmp_path)
    assert status == 0, err
    assert [s["label"] for s in json.loads(out.decode("utf-8"))["dataSets"]] == [replaced(label), "B"]

    status, out, err = run_strain("fit", "--format", "csv", "sets.csv", cwd=tmp_path)
    assert status == 0, err
    rows = list(csv.reader(io.StringIO(out.decode("utf-8"), newline="")))
    assert len(rows) == 3 and all(len(r) == len(rows[0]) for r in rows)
    assert [r[1] for r in rows[1:]] == [csv_text(label), "B"]

    status, out, err = run_strain("fit", "sets.csv", cwd=tmp_path)
    assert status == 0, err
    first = out.decode().splitlines()[0]
    assert first == f"sets.csv: data set 1 (set {printable(label)}) (line 2): 3 sections, analysed"

    # The shape diagrams label every data set; the stereonet is of the first.
    for diagram, options in (("stereonet", ()), ("flinn", ("--labels", "all")), ("nadai", ("--labels", "all"))):
        status, _, err = run_strain("plot", diagram, "sets.csv", *options, "-o", "p.svg", cwd=tmp_path)
        assert status == 0, err
        assert xml_text(label) in texts((tmp_path / "p.svg").read_bytes()), diagram
