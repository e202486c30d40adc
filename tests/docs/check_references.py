#!/usr/bin/env python3
"""The documents and comments are true to the tree.

Every repository path named in a document (the READMEs, docs/, the manual
pages) or in a comment of the code, the build files and the scripts names
something that exists; and docs/ARCHITECTURE.md's lists of fuzz targets,
sub-builds and host folders are the build's own. The tree is read as it is
now, so files added by anyone are checked as they come.
  check_references.py SOURCE_DIR [FUZZ_RUN,...]
"""
import glob
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1])
# The fuzz targets this configuration runs, if it builds them.
RUNS = [name + '_fuzz' for name in sys.argv[2].split(',') if name] if len(sys.argv) > 2 else []
TOP = ('bench', 'cmake', 'debian', 'docs', 'examples', 'hosts', 'include', 'scripts', 'src',
       'tests', 'web')
# A path starts with a top folder of the repository, not inside another
# path (build/default/hosts/... or /usr/include/...), and runs on through
# the characters a file name here has; a glob or a placeholder ends what is
# checked of it.
PATH = re.compile(r'(?<![\w/.~$<>-])(?:' + '|'.join(TOP) + r')/[\w.*/+-]*')
SKIPPED = {'.git', 'build', 'node_modules', 'corpus'}
CODE = {'.c': '//', '.cpp': '//', '.h': '//', '.cmake': '#', '.txt': '#', '.sh': '#',
        '.py': '#', '.mjs': '//', '.js': '//', '.ts': '//', '.rc': '//', '.map': '#'}


def sources():
    """Every file of the tree, by its path from the root."""
    for folder, folders, files in os.walk(ROOT):
        folders[:] = [f for f in folders if f not in SKIPPED and not f.startswith('obj-')
                      and not (os.path.basename(folder) == 'debian' and f != 'source')]
        for name in files:
            yield os.path.relpath(os.path.join(folder, name), ROOT)


def documents(paths):
    for path in paths:
        if path.endswith('.md') or path.startswith('docs/man/'):
            yield path


def comments(path, marker):
    """The comment lines of a source file: after the marker, and the lines
    of /* */ blocks."""
    try:
        with open(os.path.join(ROOT, path), encoding='utf-8') as file:
            lines = file.read().split('\n')
    except UnicodeDecodeError:
        return
    block = False
    for number, line in enumerate(lines, 1):
        text = line.strip()
        if block or text.startswith('/*'):
            block = '*/' not in text
            yield number, text
        elif marker in line:
            at = line.find(marker)
            # "#" inside a string or a shell's ${#...} is not a comment.
            if marker == '#' and at > 0 and line[at - 1] not in ' \t':
                continue
            yield number, line[at + len(marker):]


def exists(path, placeholder):
    """Whether the named path names something; of one with a placeholder
    (cmake/<name>.cmake), the folder."""
    if placeholder:
        path = path[:path.rfind('/') + 1]
    path = path.rstrip('.,:;)')
    if path.endswith('/') and '*' not in path:
        return os.path.isdir(os.path.join(ROOT, path))
    if '*' in path:
        return bool(glob.glob(os.path.join(ROOT, path)))
    return os.path.exists(os.path.join(ROOT, path.rstrip('/')))


def missing_paths(paths):
    found = []
    for path in paths:
        extension = os.path.splitext(path)[1] or os.path.basename(path)
        marker = CODE.get(extension, CODE.get('.txt') if path.endswith('CMakeLists.txt') else None)
        if path in documents([path]):
            with open(os.path.join(ROOT, path), encoding='utf-8') as file:
                lines = list(enumerate(file.read().split('\n'), 1))
        elif marker:
            lines = list(comments(path, marker))
        else:
            continue
        for number, text in lines:
            for match in PATH.finditer(text):
                placeholder = text[match.end():match.end() + 1] in ('<', '{') or \
                    text[match.end():match.end() + 3] == '...'
                if not exists(match.group(), placeholder):
                    found.append(f'{path}:{number}: names {match.group()}, which does not exist')
    return found


def read(path):
    with open(os.path.join(ROOT, path), encoding='utf-8') as file:
        return file.read()


def build_map():
    """docs/ARCHITECTURE.md's build map: its rows, as lists of cells."""
    text = read('docs/ARCHITECTURE.md')
    table = text[text.index('## The build map'):]
    return [[cell.strip() for cell in line.strip().strip('|').split('|')]
            for line in table.split('\n') if line.startswith('| ') and '---' not in line]


def named(cell, pattern):
    return set(re.findall(pattern, cell))


def compare(what, documented, built):
    if documented == built:
        return []
    return [f'docs/ARCHITECTURE.md, {what}: ' +
            '; '.join(f'{label} {", ".join(sorted(names))}' for label, names in
                      (('not in the build:', documented - built),
                       ('left out:', built - documented)) if names)]


def architecture_lists(paths):
    """The build map's fuzz targets, sub-builds and host folders against
    what the CMake files declare, and every host folder named."""
    rows = build_map()
    problems = []
    # Fuzz targets: those with seeds, and the runs of this configuration if
    # it builds them (a new program's command-line target may start from
    # none, tests/fuzz/run.sh says).
    seeded = {name + '_fuzz' for name in os.listdir(os.path.join(ROOT, 'tests/fuzz/corpus'))}
    documented = set().union(*(named(row[2], r'`(\w+_fuzz)`') for row in rows
                               if row[1].startswith('`cmake/fuzz/`')))
    if RUNS:
        problems += compare('the fuzz targets', documented, seeded | set(RUNS))
    elif seeded - documented:
        problems.append('docs/ARCHITECTURE.md, the fuzz targets: left out: ' +
                        ', '.join(sorted(seeded - documented)))
    # Sub-builds: the folders ostrel_sub_build is given, and the rows of
    # cmake/<folder>/.
    built = set()
    for path in paths:
        if path.endswith('.cmake') or path.endswith('CMakeLists.txt'):
            built |= set(re.findall(r'ostrel_sub_build\([^)]*?SOURCE\s+\$\{PROJECT_SOURCE_DIR\}/'
                                    r'(cmake/[\w-]+)', read(path)))
    documented = {re.match(r'`(cmake/[\w-]+)/`', row[1]).group(1) for row in rows
                  if re.match(r'`cmake/[\w-]+/`', row[1])}
    problems += compare('the sub-builds', documented, built)
    # The root's host folders: those hosts/CMakeLists.txt adds.
    built = {'hosts/' + name for name in
             re.findall(r'add_subdirectory\((\w[\w-]*)\)', read('hosts/CMakeLists.txt'))}
    documented = set().union(*(named(row[-1], r'`(hosts/[\w-]+)`') for row in rows
                               if row[0] == 'the root'))
    if built - documented:
        problems.append("docs/ARCHITECTURE.md, the root's host folders: left out: " +
                        ', '.join(sorted(built - documented)))
    text = read('docs/ARCHITECTURE.md')
    for folder in sorted(os.listdir(os.path.join(ROOT, 'hosts'))):
        if os.path.isdir(os.path.join(ROOT, 'hosts', folder)) and f'hosts/{folder}' not in text:
            problems.append(f'docs/ARCHITECTURE.md does not name hosts/{folder}/')
    return problems


def main():
    paths = sorted(sources())
    problems = missing_paths(paths) + architecture_lists(paths)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
