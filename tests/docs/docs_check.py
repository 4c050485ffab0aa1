"""Checks that what the README and the pages under docs/ name exists: every link to a file,
every file or folder of the tree, every path the package installs, every ./dev command, every
CMake preset and every test they name.

Usage: docs_check.py <source tree> <package file list> <test names>
(the package's paths one a line, as ./usr/...; the CTest names one a line)."""
import fnmatch
import json
import pathlib
import re
import sys

source = pathlib.Path(sys.argv[1])
packaged = {line.strip().lstrip(".") for line in open(sys.argv[2]) if line.strip()}
tests = {line.strip() for line in open(sys.argv[3]) if line.strip()}
pages = [source / "README.md"] + sorted((source / "docs").glob("*.md"))

TREE_FOLDERS = ("about/", "base/", "cmake/", "docs/", "order/", "resources/", "startup/", "tests/",
                "toolkit/", "tools/", ".ci/")
ROOT_FILES = {"LICENSE", "CMakeLists.txt", "CMakePresets.json", ".clang-format", ".clang-tidy",
              ".editorconfig", "README.md"}
TEST_NAME = re.compile(r"^(tst|e2e|wayland|install)_[a-z0-9_*]+$|^[a-z_]+_corpus$")

dev_text = (source / "dev").read_text()
dev_commands = set(re.findall(r"^  ([a-z|-]+(?: \| [a-z-]+)*)\) ", dev_text, re.M))
dev_commands = {word for group in dev_commands for word in re.split(r"\s*\|\s*", group)}
presets = {p["name"] for p in json.loads((source / "CMakePresets.json").read_text())["configurePresets"]}


def expand_braces(path):
    match = re.search(r"\{([^{}]*)\}", path)
    if not match:
        return [path]
    return [expanded for part in match.group(1).split(",")
            for expanded in expand_braces(path[:match.start()] + part + path[match.end():])]


def words_in_code(text):
    """The words of inline code and of fenced code blocks."""
    blocks = re.findall(r"^```[a-z]*\n(.*?)^```", text, re.M | re.S)
    rest = re.sub(r"^```[a-z]*\n.*?^```", "", text, flags=re.M | re.S)
    inline = re.findall(r"`([^`\n]+)`", rest)
    for snippet in inline + blocks:
        for line in snippet.split("\n"):
            yield line.split("#", 1)[0] if snippet in blocks else line


problems = []
for page in pages:
    text = page.read_text()
    name = page.relative_to(source)
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        path = target.split("#", 1)[0]
        if path and not (page.parent / path).exists():
            problems.append(f"{name}: link to {target}, which does not exist")
    for snippet in words_in_code(text):
        words = snippet.split()
        for i, word in enumerate(words):
            word = word.strip(",;:()'\"")
            if word == "./dev" and i + 1 < len(words):
                command = words[i + 1].strip(",;:()'\"")
                if not command.startswith("-") and command not in dev_commands:
                    problems.append(f"{name}: ./dev {command} is no command of ./dev")
            if word == "--preset" and i + 1 < len(words):
                preset = words[i + 1].strip(",;:()'\"")
                if preset not in presets:
                    problems.append(f"{name}: no CMake preset {preset}")
            if word.startswith(TREE_FOLDERS) or word in ROOT_FILES:
                for path in expand_braces(word.rstrip(".")):
                    if "<" in path:
                        continue
                    if not list(source.glob(path.rstrip("/"))):
                        problems.append(f"{name}: {path} is not in the tree")
            elif word.startswith("/usr/"):
                for path in expand_braces(word.rstrip(".")):
                    if not any(fnmatch.fnmatch(p, path) or p.startswith(path.rstrip("/") + "/")
                               for p in packaged):
                        problems.append(f"{name}: {path} is not in the package")
            elif TEST_NAME.match(word):
                known = any(fnmatch.fnmatch(t, word) for t in tests)
                if not known and not list(source.glob(f"tests/**/{word}.*")):
                    problems.append(f"{name}: no test {word}")

for problem in problems:
    print(problem)
print(f"checked {len(pages)} pages: {len(problems)} problems")
sys.exit(1 if problems else 0)
