"""A loopback mail relay for the mail tests: STARTTLS required, AUTH checked.

Usage: smtp_relay.py CERT KEY OUTDIR ACCOUNT PASSWORD [--no-starttls]

Listens on a free port of 127.0.0.1 and prints that port on a line of its own once it
accepts connections. Every message is saved in OUTDIR as <n>.eml, with <n>.json holding
the envelope (sender, recipients) and the account that signed in. Runs until killed.
"""
import json
import os
import socket
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Saver:
    def __init__(self, out):
        self.out = out
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.out, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        login = session.auth_data.login.decode() if session.auth_data else None
        with open(base + ".json.tmp", "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos, "account": login}, f)
        os.rename(base + ".json.tmp", base + ".json")
        return "250 Message accepted"


def main():
    cert, key, out, account, password = sys.argv[1:6]
    starttls = "--no-starttls" not in sys.argv[6:]

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and \
            auth_data.login.decode() == account and auth_data.password.decode() == password
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    context = None
    if starttls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
    port = free_port()
    controller = Controller(Saver(out), hostname="127.0.0.1", port=port, tls_context=context,
                            require_starttls=starttls, authenticator=authenticator,
                            auth_require_tls=starttls, auth_exclude_mechanism=["CRAM-MD5"])
    controller.start()
    print(port, flush=True)
    try:
        while True:
            time.sleep(3600)
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
