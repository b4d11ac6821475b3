"""The folder a content script writes into, laid out as data/ is: data/ beside this folder,
or the folder named on the command line, so that a script can be run again elsewhere and what
it writes compared with the committed files."""
import argparse
import os

DATA = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def from_command_line(doc):
    """The output folder named by the script's one optional argument (data/ by default)."""
    parser = argparse.ArgumentParser(description=doc.strip().splitlines()[0])
    parser.add_argument("folder", nargs="?", default=DATA,
                        help="the folder to write into, laid out as data/ (default: %(default)s)")
    return os.path.abspath(parser.parse_args().folder)
