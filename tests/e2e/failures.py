"""How an end-to-end case fails: a CaseFailure with a message saying what was wrong."""


class CaseFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CaseFailure(message)
