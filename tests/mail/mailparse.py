"""Reads a received message with Python's own e-mail package and returns
what the tests compare: decoded headers, address lists, the text part and
the attachments (name, type, SHA-256 and size of the decoded bytes)."""

import email
import email.header
import re
import email.policy
import email.utils
import hashlib
import json
import sys


def _addresses(raw_msg, name):
    # Display names are decoded with the classic decoder, which follows
    # RFC 2047 in dropping the blanks between adjacent encoded-words (the
    # newer header parser keeps them inside display names).
    out = []
    values = [re.sub(r"\r?\n(?=[ \t])", "", str(v)) for v in raw_msg.get_all(name, [])]
    for display, addr in email.utils.getaddresses(values):
        out.append({"name": str(email.header.make_header(email.header.decode_header(display))),
                    "address": addr})
    return out


def describe(raw: bytes) -> dict:
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    classic = email.message_from_bytes(raw)
    out = {
        "subject": str(msg.get("Subject", "")),
        "from": _addresses(classic, "From"),
        "to": _addresses(classic, "To"),
        "cc": _addresses(classic, "Cc"),
        "reply_to": _addresses(classic, "Reply-To"),
        "receipt_to": str(msg.get("Disposition-Notification-To", "")),
        "priority": str(msg.get("X-Priority", "")),
        "date": str(msg.get("Date", "")),
        "date_valid": False,
        "message_id": str(msg.get("Message-ID", "")),
        "mime_version": str(msg.get("MIME-Version", "")),
        "content_type": msg.get_content_type(),
        "header_names": list(msg.keys()),
        "defects": [type(d).__name__ for d in msg.defects],
        "parts": [],
    }
    try:
        out["date_valid"] = email.utils.parsedate_to_datetime(out["date"]) is not None
    except (TypeError, ValueError):
        pass
    for part in msg.walk():
        if part.is_multipart():
            continue
        info = {
            "content_type": part.get_content_type(),
            "charset": part.get_content_charset() or "",
            "transfer_encoding": str(part.get("Content-Transfer-Encoding", "")),
            "disposition": part.get_content_disposition() or "",
            "filename": part.get_filename() or "",
            "description": str(part.get("Content-Description", "")),
            "defects": [type(d).__name__ for d in part.defects],
        }
        payload = part.get_payload(decode=True) or b""
        if info["content_type"].startswith("text/") and info["disposition"] != "attachment":
            # line ends as the reader sees them (the wire has CRLF)
            info["text"] = part.get_content().replace("\r\n", "\n")
        info["sha256"] = hashlib.sha256(payload).hexdigest()
        info["size"] = len(payload)
        out["parts"].append(info)
    return out


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        json.dump(describe(f.read()), sys.stdout, ensure_ascii=False)
