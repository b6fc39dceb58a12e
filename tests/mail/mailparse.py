"""Reads a received message with Python's own e-mail package and returns
what the tests compare: decoded headers, address lists, the text part and
the attachments (name, type, SHA-256 and size of the decoded bytes)."""

import email
import email.header
import email.parser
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


# An encoded-word of RFC 2047: charset, "Q" or "B", text; no white space
# anywhere inside, at most 75 characters.
_ENCODED_WORD = re.compile(r"=\?([^?\s()<>@,;:\\\"/\[\]=.]+)\?([QqBb])\?([^?\s]*)\?=")
# Characters a Q-encoded word may hold as themselves where it stands for a
# word of a display name (RFC 2047 section 5 (3)); the strictest place, so
# every header is held to it.
_Q_PHRASE = re.compile(r"^(?:[A-Za-z0-9!*+\-/_]|=[0-9A-F]{2})*$")


def _encoded_word_problems(name: str, value: str) -> list:
    """What in one header's raw value breaks RFC 2047: an "=?" that does not
    open a whole encoded-word (a blank or a fold inside one), a word longer
    than 75 characters, a Q payload with characters it may not hold (a
    blank is written "_"), an encoded-word glued to other text."""
    problems = []
    unfolded = re.sub(r"\r?\n(?=[ \t])", "", value)
    for token in re.split(r"[ \t]+", unfolded):
        if "=?" not in token and "?=" not in token:
            continue
        # an address list puts a comma or a bracket next to the words
        core = token.strip(",")
        if core.startswith("<") or core.startswith('"'):
            continue
        m = _ENCODED_WORD.fullmatch(core)
        if not m:
            if _ENCODED_WORD.search(core) or core.startswith("=?"):
                problems.append(f"{name}: not a whole encoded-word: {token!r}")
            continue
        if len(core) > 75:
            problems.append(f"{name}: encoded-word of {len(core)} characters: {core!r}")
        if m.group(2) in "Qq" and not _Q_PHRASE.match(m.group(3)):
            problems.append(f"{name}: Q text with characters it may not hold: {core!r}")
    return problems


def strict_problems(raw: bytes) -> list:
    """Everything a strict reader finds wrong: the e-mail package with
    policy=email.policy.strict (which raises on a defect of the message's
    structure and records the defects of each header) and the encoded-word
    rules above, on the raw bytes of every header."""
    problems = []
    try:
        msg = email.parser.BytesParser(policy=email.policy.strict).parsebytes(raw)
        for part in msg.walk():
            for k, v in part.items():
                problems += [f"{k}: {type(d).__name__}: {d}" for d in getattr(v, "defects", ())]
            problems += [f"part {part.get_content_type()}: {type(d).__name__}" for d in part.defects]
            if not part.is_multipart():
                part.get_content()
    except Exception as e:  # the strict policy raises on the first defect
        problems.append(f"{type(e).__name__}: {e}")
    head = raw.split(b"\r\n\r\n", 1)[0].decode("ascii", "replace")
    for line in re.split(r"\r\n(?![ \t])", head):
        name, _, value = line.partition(":")
        problems += _encoded_word_problems(name, value)
    return problems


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
        "strict_problems": strict_problems(raw),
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
