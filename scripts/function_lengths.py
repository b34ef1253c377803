#!/usr/bin/env python3
"""Lists C++ function bodies by length, longest first.

A function's length is counted from the line its declaration starts on to
the line of its closing brace, both included. Member functions written in a
class body count as functions; lambdas count as part of the function that
holds them, or on their own when they sit in a table at namespace scope.

The reader is a brace matcher, not a compiler: comments, string and
character literals and preprocessor lines are blanked first, then every
opening brace at namespace or class scope is classed by the text before it.

  scripts/function_lengths.py [--top N] [--over LINES] [PATH...]

PATH defaults to src/. With --over, the exit status is 1 when any function
is longer than LINES, so the script can guard a build step.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")
SCOPE_KEYWORDS = re.compile(r"^(?:template\s*<.*>\s*)?(?:inline\s+)?(?:namespace|class|struct|union|enum|extern)\b", re.S)
TAIL_KEYWORDS = ("const", "noexcept", "override", "final", "mutable", "try")


def blank(text):
    """Replaces comments, literals and preprocessor lines with spaces, keeping newlines."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            end = text.find(close, i + raw.end())
            end = n if end < 0 else end + len(close)
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else " " * (j - i))
            i = j
            continue
        out.append(c)
        i += 1
    return "".join(out)


def top_level(head):
    """The head with everything inside parentheses, brackets and angle-free groups removed."""
    depth = 0
    kept = []
    for ch in head:
        if ch in "([":
            depth += 1
            if depth == 1:
                kept.append(ch)
            continue
        if ch in ")]":
            depth = max(depth - 1, 0)
            if depth == 0:
                kept.append(ch)
            continue
        if depth == 0:
            kept.append(ch)
    return "".join(kept)


def without_template(text):
    """The declaration after a leading template parameter list."""
    if not text.startswith("template"):
        return text
    depth = 0
    for at, ch in enumerate(text):
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
            if depth == 0:
                return text[at + 1:].strip()
    return text


def is_function_head(head):
    text = without_template(head.strip())
    if "(" not in text or SCOPE_KEYWORDS.match(text):
        return False
    flat = top_level(text)
    # An initializer ("= {", "kTable = {"), but not an operator's name.
    if re.search(r"(?<!operator)(?<![=!<>+\-*/%&|^])=(?!=)", flat.replace("operator=", "operator")):
        return False
    if flat.endswith(")") or flat.endswith("]"):
        return True
    if re.search(r"\)\s*->", flat):
        return True
    last = re.findall(r"[A-Za-z_]\w*$", flat)
    return bool(last) and last[0] in TAIL_KEYWORDS


def function_name(head):
    flat = top_level(head.strip())
    # The name is the qualified identifier before the first parameter list.
    m = re.search(r"((?:[A-Za-z_~]\w*\s*(?:<[^()]*>)?\s*::\s*)*(?:operator\s*\S+?|~?[A-Za-z_]\w*))\s*\(", flat)
    if m:
        return re.sub(r"\s+", "", m.group(1))
    return "<lambda>" if "[" in flat else "<unnamed>"


def functions(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = blank(f.read())
    # Each entry: (kind, start_line, name). Kinds: "scope" (namespace,
    # class, plain block at scope level), "function", "init" (an
    # initializer at scope level; a lambda inside may still count).
    stack = []
    head_start = 0
    line = 1
    found = []
    for i, ch in enumerate(text):
        if ch == "\n":
            line += 1
            continue
        if ch not in "{};":
            continue
        in_function = any(kind == "function" for kind, _, _ in stack)
        if ch == ";":
            if not in_function and not any(k == "init" for k, _, _ in stack):
                head_start = i + 1
            continue
        if ch == "{":
            if in_function:
                stack.append(("block", line, ""))
                continue
            head = text[head_start:i]
            first = len(head) - len(head.lstrip())
            start_line = line - text[head_start + first:i].count("\n")
            if stack and stack[-1][0] == "init":
                # A lambda in a table at scope level is a function of its own.
                lam = re.search(r"\[[^\[\]]*\]\s*(\([^{}]*\))?\s*(mutable\s*)?(->[^{}]*)?$", head)
                if lam:
                    start_line = line - text[head_start + lam.start():i].count("\n")
                    stack.append(("function", start_line, "<lambda>"))
                else:
                    stack.append(("init", line, ""))
                continue
            if is_function_head(head):
                stack.append(("function", start_line, function_name(head)))
                continue
            flat = top_level(head.strip())
            if flat and not SCOPE_KEYWORDS.match(head.strip()) and re.search(r"(=|[\w>])\s*$", flat):
                # An initializer: of a variable, or of a member in a
                # constructor's initializer list, whose body comes later.
                stack.append(("init", line, ""))
                continue
            stack.append(("scope", line, ""))
            head_start = i + 1
            continue
        # A closing brace.
        if not stack:
            head_start = i + 1
            continue
        kind, start, name = stack.pop()
        if kind == "function":
            found.append((line - start + 1, path, start, name))
        if kind in ("function", "scope") and not any(k in ("function", "init") for k, _, _ in stack):
            head_start = i + 1
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("paths", nargs="*", default=["src"])
    parser.add_argument("--top", type=int, default=10, help="how many to list (0: all)")
    parser.add_argument("--over", type=int, default=0, help="list only functions longer than this")
    args = parser.parse_args()
    found = []
    for root in args.paths:
        if os.path.isfile(root):
            found += functions(root)
            continue
        for folder, _, files in os.walk(root):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    found += functions(os.path.join(folder, name))
    found.sort(key=lambda f: (-f[0], f[1], f[2]))
    if args.over:
        found = [f for f in found if f[0] > args.over]
    elif args.top:
        found = found[:args.top]
    for length, path, start, name in found:
        print(f"{length:5d}  {path}:{start}  {name}")
    return 1 if args.over and found else 0


if __name__ == "__main__":
    sys.exit(main())
