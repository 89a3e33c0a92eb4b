"""A small SMTP server for the e-mail tests, on 127.0.0.1.

    smtpserver.py [--tls CERT KEY] [--auth USER PASSWORD] [--stall]

Prints "PORT n" when it listens, then one JSON line per event: "auth" (a
login attempt: mechanism, whether it succeeded, whether the connection was
encrypted) and "mail" (envelope sender, recipients, whether the connection
was encrypted, the data exactly as received, hex). With --tls it offers
STARTTLS; with --auth it takes logins (only over TLS when --tls is given).
With --stall it never answers the end of the data. Ends when stdin closes.
"""
import argparse
import asyncio
import json
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def melden(**werte):
    print(json.dumps(werte), flush=True)


class Handler:
    def __init__(self, stall):
        self.stall = stall

    async def handle_DATA(self, server, session, envelope):
        if self.stall:
            await asyncio.sleep(3600)
        melden(event="mail", sender=envelope.mail_from, rcpt=envelope.rcpt_tos,
               tls=session.ssl is not None, data=envelope.original_content.hex())
        return "250 OK"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls", nargs=2)
    parser.add_argument("--auth", nargs=2)
    parser.add_argument("--stall", action="store_true")
    args = parser.parse_args()

    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]

    kwargs = {}
    if args.tls:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(args.tls[0], args.tls[1])
        kwargs["tls_context"] = ctx
        kwargs["auth_require_tls"] = True
    else:
        kwargs["auth_require_tls"] = False
    if args.auth:
        user, password = args.auth[0].encode(), args.auth[1].encode()

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password
            melden(event="auth", mechanism=mechanism, ok=ok, tls=session.ssl is not None)
            return AuthResult(success=ok, handled=False)

        kwargs["authenticator"] = authenticator
    controller = Controller(Handler(args.stall), hostname="127.0.0.1", port=port, ready_timeout=10, **kwargs)
    controller.start()
    melden_port = "PORT %d" % port
    print(melden_port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
