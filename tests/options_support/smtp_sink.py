#!/usr/bin/env python3
"""A local mail sink for the error-report tests: aiosmtpd on 127.0.0.1 saving every message it
accepts into a folder. With --cert it offers STARTTLS, requires it, and requires a login with
--user/--password; without it the sink speaks plain SMTP only. Writes its port to a file."""
import argparse
import os
import socket
import ssl
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    args = parser.parse_args()

    class Saver:
        count = 0

        async def handle_DATA(self, server, session, envelope):
            Saver.count += 1
            path = os.path.join(args.folder, "message-%d.eml" % Saver.count)
            with open(path, "wb") as f:
                f.write(("X-Envelope-From: %s\n" % envelope.mail_from).encode())
                f.write(("X-Envelope-To: %s\n" % ",".join(envelope.rcpt_tos)).encode())
                f.write(envelope.original_content)
            return "250 OK"

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login.decode() == args.user and auth_data.password.decode() == args.password
        return AuthResult(success=ok)

    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    kwargs = {}
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        kwargs = dict(tls_context=context, require_starttls=True, authenticator=authenticate,
                      auth_required=bool(args.user), auth_require_tls=True)
    controller = Controller(Saver(), hostname="127.0.0.1", port=port, **kwargs)
    controller.start()
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(port))
    os.rename(args.port_file + ".tmp", args.port_file)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
