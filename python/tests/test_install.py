"""`cmake --install` into a prefix gives a package that imports from the
prefix alone and computes what the module of the build tree does."""

import pathlib
import shutil
import subprocess
import sys

import pytest

import sectionalstrain as ss

BUILD = pathlib.Path(ss.__file__).resolve().parents[2]


def cache_value(name):
    for line in (BUILD / "CMakeCache.txt").read_text().splitlines():
        if line.startswith(name + ":"):
            return line.split("=", 1)[1]
    raise KeyError(name)


@pytest.mark.skipif(not (BUILD / "CMakeCache.txt").is_file(), reason="the module is not imported from a build tree")
def test_installed_into_a_prefix(tmp_path, example_file):
    cmake = shutil.which("cmake")
    if cmake is None:
        pytest.skip("no cmake to install with")
    prefix = tmp_path / "prefix"
    done = subprocess.run([cmake, "--install", str(BUILD), "--prefix", str(prefix)], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    site = prefix / cache_value("STRAIN_PYTHON_INSTALL_DIR")
    installed = sorted(p.name for p in (site / "sectionalstrain").iterdir())
    assert installed == sorted(p.name for p in pathlib.Path(ss.__file__).parent.iterdir() if p.name != "__pycache__")
    code = (
        "import sys, sectionalstrain as ss\n"
        "print(ss.__file__)\n"
        f"sys.stdout.write(ss.to_json(ss.fit(ss.read({example_file!r}), errors='monte-carlo', samples=50)))\n"
    )
    # The prefix alone: no user site, the build tree nowhere on the path.
    run = subprocess.run([sys.executable, "-s", "-c", code], cwd=tmp_path, capture_output=True, text=True,
                         env={"PYTHONPATH": str(site), "PATH": "/usr/bin:/bin", "PYTHONDONTWRITEBYTECODE": "1"})
    assert run.returncode == 0, run.stderr
    where, document = run.stdout.split("\n", 1)
    assert pathlib.Path(where).resolve().is_relative_to(site.resolve())
    assert document == ss.to_json(ss.fit(ss.read(example_file), errors="monte-carlo", samples=50))
