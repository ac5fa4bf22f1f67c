#!/usr/bin/python3
"""Reads received messages with Python's email package and prints, one JSON line per
message named on the command line, the facts the tests check: the header fields, the bodies, the inline images and whether each
"cid:" of the HTML resolves inside its multipart/related, and the attachments."""
import email
import email.policy
import hashlib
import json
import re
import sys


def facts(raw):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    out = {
        "headers": [[k, str(v)] for k, v in msg.items()],
        "defects": [type(d).__name__ for d in msg.defects],
        "subject": str(msg.get("Subject", "")),
        "from": [a.addr_spec for a in msg["From"].addresses] if msg["From"] else [],
        "from_names": [a.display_name for a in msg["From"].addresses] if msg["From"] else [],
        "to": [a.addr_spec for a in msg["To"].addresses] if msg["To"] else [],
        "to_names": [a.display_name for a in msg["To"].addresses] if msg["To"] else [],
        "cc": [a.addr_spec for a in msg["Cc"].addresses] if msg["Cc"] else [],
        "content_type": msg.get_content_type(),
        "structure": [],
        "text": None,
        "html": None,
        "inline": [],
        "attachments": [],
        "cids_resolved": None,
    }

    def walk(part, depth):
        out["structure"].append("  " * depth + part.get_content_type())
        if part.is_multipart():
            for p in part.iter_parts():
                walk(p, depth + 1)

    walk(msg, 0)

    for part in msg.walk():
        if part.is_multipart():
            continue
        ctype = part.get_content_type()
        disp = part.get_content_disposition()
        if disp == "attachment":
            data = part.get_payload(decode=True)
            out["attachments"].append({"filename": part.get_filename(), "type": ctype,
                                       "size": len(data), "sha256": hashlib.sha256(data).hexdigest()})
        elif part.get("Content-ID"):
            data = part.get_payload(decode=True)
            out["inline"].append({"cid": part["Content-ID"].strip("<>"), "type": ctype,
                                  "size": len(data), "sha256": hashlib.sha256(data).hexdigest(),
                                  "filename": part.get_filename()})
        elif ctype == "text/plain" and out["text"] is None:
            out["text"] = part.get_content().replace("\r\n", "\n")
        elif ctype == "text/html" and out["html"] is None:
            out["html"] = part.get_content().replace("\r\n", "\n")

    # Every cid: of the HTML must name a sibling part of the HTML's multipart/related.
    for part in msg.walk():
        if part.get_content_type() != "multipart/related":
            continue
        kids = list(part.iter_parts())
        html = next((k for k in kids if k.get_content_type() == "text/html"), None)
        if html is None:
            continue
        ids = {k["Content-ID"].strip("<>") for k in kids if k.get("Content-ID")}
        wanted = re.findall(r'cid:([^"\'\s>)]+)', html.get_content())
        out["cids_resolved"] = bool(wanted) and all(w in ids for w in wanted)
    return out


if __name__ == "__main__":
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            print(json.dumps(facts(f.read())))
