#!/usr/bin/python3
"""Test mail relays on 127.0.0.1 for the mail tests.

    relay.py start --dir D --user U --password P   start the relays in the background
    relay.py stop --dir D                          stop them (by the PID they wrote)

One background process runs three aiosmtpd relays, each on a free port:
  tls          STARTTLS required, AUTH LOGIN/PLAIN after TLS, AUTH required
  plain        no STARTTLS at all, yet it lists AUTH LOGIN in plain text and
               would accept the password: a client must never send it
  noauthlogin  STARTTLS required, offers AUTH PLAIN only
  tlsrefused   lists STARTTLS but answers it with 454, and lists AUTH LOGIN
               in plain text
The server certificate is self-signed, made at start with openssl, for
IP 127.0.0.1 only (D/cert.pem). D/ports.json gives the ports. Each relay
writes every command it sees to D/<relay>/events.jsonl (AUTH exchanges as
events only, never their content) and each message it accepts to
D/<relay>/messages/<n>.eml with <n>.json (envelope, login and the message as
Python's e-mail package reads it).
"""

import argparse
import asyncio
import json
import os
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_certificate(folder):
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", os.path.join(folder, "key.pem"), "-out", os.path.join(folder, "cert.pem"),
         "-days", "2", "-subj", "/CN=Selko test relay", "-addext", "subjectAltName=IP:127.0.0.1"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def serve(args):
    sys.path.insert(0, HERE)
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword
    import mailparse

    folder = os.path.abspath(args.dir)
    make_certificate(folder)
    tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls_context.load_cert_chain(os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem"))
    user = args.user.encode()
    password = args.password.encode()
    lock = threading.Lock()

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password
        if ok:
            return AuthResult(success=True, auth_data=auth_data)
        return AuthResult(success=False, handled=False)  # the relay answers 535 itself

    class Recorder:
        def __init__(self, name):
            self.name = name
            self.dir = os.path.join(folder, name)
            os.makedirs(os.path.join(self.dir, "messages"), exist_ok=True)
            self.sessions = 0
            self.messages = 0

        def event(self, session, event, tls, arg=None):
            line = json.dumps({"session": session, "event": event, "tls": tls, "arg": arg})
            with lock, open(os.path.join(self.dir, "events.jsonl"), "a") as f:
                f.write(line + "\n")

        async def handle_DATA(self, server, session, envelope):
            with lock:
                self.messages += 1
                n = self.messages
            raw = envelope.original_content
            base = os.path.join(self.dir, "messages", str(n))
            with open(base + ".eml", "wb") as f:
                f.write(raw)
            login = session.login_data.decode() if session.login_data else None
            info = {"mail_from": envelope.mail_from, "rcpt_tos": list(envelope.rcpt_tos),
                    "login": login, "message": mailparse.describe(raw)}
            with open(base + ".json.tmp", "w") as f:
                json.dump(info, f, ensure_ascii=False)
            os.rename(base + ".json.tmp", base + ".json")
            return "250 2.0.0 Message accepted for delivery"

    class RecordingSMTP(SMTP):
        def __init__(self, recorder, *a, **kw):
            super().__init__(recorder, *a, **kw)
            self.recorder = recorder
            recorder.sessions += 1
            self.number = recorder.sessions

        def _note(self, event, arg=None):
            self.recorder.event(self.number, event, self._tls_protocol is not None, arg)

        async def smtp_EHLO(self, arg):
            self._note("EHLO", arg)
            return await super().smtp_EHLO(arg)

        async def smtp_HELO(self, arg):
            self._note("HELO", arg)
            return await super().smtp_HELO(arg)

        async def smtp_STARTTLS(self, arg):
            self._note("STARTTLS")
            return await super().smtp_STARTTLS(arg)

        async def smtp_AUTH(self, arg):
            mechanism = (arg or "").split()[0:1]
            self._note("AUTH", mechanism[0] if mechanism else "")
            return await super().smtp_AUTH(arg)

        async def challenge_auth(self, *a, **kw):
            result = await super().challenge_auth(*a, **kw)
            self._note("AUTH-RESPONSE")
            return result

        async def smtp_MAIL(self, arg):
            self._note("MAIL", arg)
            return await super().smtp_MAIL(arg)

        async def smtp_RCPT(self, arg):
            self._note("RCPT", arg)
            return await super().smtp_RCPT(arg)

        async def smtp_DATA(self, arg):
            self._note("DATA")
            return await super().smtp_DATA(arg)

    class RefusingSMTP(RecordingSMTP):
        """Lists STARTTLS, then refuses it."""

        async def smtp_STARTTLS(self, arg):
            self._note("STARTTLS")
            await self.push("454 4.7.0 TLS not available due to temporary reason")

    class RelayController(Controller):
        def __init__(self, recorder, smtp_class=RecordingSMTP, **kw):
            self.recorder = recorder
            self.smtp_class = smtp_class
            super().__init__(recorder, hostname="127.0.0.1", port=free_port(), **kw)

        def factory(self):
            return self.smtp_class(self.recorder, **self.SMTP_kwargs)

    common = dict(server_hostname="relay.test", authenticator=authenticator, enable_SMTPUTF8=False)
    relays = {
        "tls": RelayController(Recorder("tls"), tls_context=tls_context, require_starttls=True,
                               auth_required=True, **common),
        "plain": RelayController(Recorder("plain"), auth_require_tls=False, auth_required=False, **common),
        "noauthlogin": RelayController(Recorder("noauthlogin"), tls_context=tls_context, require_starttls=True,
                                       auth_required=True, auth_exclude_mechanism=["LOGIN"], **common),
        "tlsrefused": RelayController(Recorder("tlsrefused"), smtp_class=RefusingSMTP, tls_context=tls_context,
                                      auth_require_tls=False, auth_required=False, **common),
    }
    for r in relays.values():
        r.start()
    with open(os.path.join(folder, "ports.json"), "w") as f:
        json.dump({k: r.port for k, r in relays.items()}, f)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    open(os.path.join(folder, "ready"), "w").close()
    while not stop.wait(0.5):
        pass
    for r in relays.values():
        r.stop()


def start(args):
    folder = os.path.abspath(args.dir)
    stop(args, quiet=True)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    log = open(os.path.join(folder, "relay.log"), "w")
    child = subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", "--dir", folder,
                              "--user", args.user, "--password", args.password],
                             stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                             start_new_session=True)
    with open(os.path.join(folder, "relay.pid"), "w") as f:
        f.write(str(child.pid))
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        if os.path.exists(os.path.join(folder, "ready")):
            print("relays ready:", open(os.path.join(folder, "ports.json")).read())
            return 0
        if child.poll() is not None:
            break
        time.sleep(0.05)
    print(open(os.path.join(folder, "relay.log")).read(), file=sys.stderr)
    if child.poll() is None:
        child.terminate()
    return 1


def stop(args, quiet=False):
    pidfile = os.path.join(os.path.abspath(args.dir), "relay.pid")
    try:
        pid = int(open(pidfile).read())
    except (OSError, ValueError):
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return 0
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            break
        time.sleep(0.05)
    os.remove(pidfile)
    if not quiet:
        print("relays stopped")
    return 0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("action", choices=["start", "stop", "serve"])
    p.add_argument("--dir", required=True)
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    args = p.parse_args()
    if args.action == "serve":
        serve(args)
        return 0
    return start(args) if args.action == "start" else stop(args)


if __name__ == "__main__":
    sys.exit(main())
