"""pandas is optional: without it the module imports and works on numpy
arrays, a DataFrame asked for is an ImportError that says why, and the
tests that need pandas are skipped, not failed."""

import os
import pathlib
import subprocess
import sys

import pytest

TESTS = pathlib.Path(__file__).resolve().parent

# Loaded by the interpreter under test before anything else: an import of
# pandas then fails as on a machine without it.
BLOCKER = "import sys\nsys.modules['pandas'] = None\n"


@pytest.fixture
def without_pandas(tmp_path):
    (tmp_path / "no_pandas.py").write_text(BLOCKER)
    path = os.pathsep.join([str(tmp_path), *sys.path])
    return dict(os.environ, PYTHONPATH=path, PYTHONDONTWRITEBYTECODE="1")


def test_the_module_without_pandas(without_pandas, example_file):
    code = f"""
import no_pandas, warnings
import sectionalstrain as ss
sections = ss.cut(ellipsoid=(3, 2, 1), attitude=(120, 40, 65), random_planes=6, seed=2)
print(ss.fit(sections).status, [r.status for r in ss.fit(ss.read({example_file!r}))])
for call in (lambda: ss.read({example_file!r}, as_frame=True),
             lambda: ss.cut(ellipsoid=(3, 2, 1), attitude=(120, 40, 65), random_planes=6, as_frame=True),
             lambda: ss.read({example_file!r})[0].to_frame()):
    try:
        call()
    except ImportError as error:
        print(error)
"""
    done = subprocess.run([sys.executable, "-c", code], env=without_pandas, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["analysed ['analysed', 'analysed']"] + [
        "a DataFrame needs pandas, which this Python does not have: leave as_frame out for numpy arrays"] * 3


@pytest.mark.skipif(os.environ.get("SECTIONALSTRAIN_INNER_RUN") == "1", reason="the run this test starts")
def test_the_tests_skip_what_needs_pandas(without_pandas, strain_exe):
    env = dict(without_pandas, STRAIN_EXE=strain_exe, SECTIONALSTRAIN_INNER_RUN="1")
    done = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", "-p", "no_pandas",
                           "-rs", str(TESTS)], env=env, capture_output=True, text=True, cwd=TESTS.parents[1])
    assert done.returncode == 0, done.stdout[-3000:]
    summary = done.stdout.splitlines()[-1]
    assert " passed" in summary and " skipped" in summary and "failed" not in summary, summary
    skipped = [line for line in done.stdout.splitlines() if line.startswith("SKIPPED")]
    assert skipped and all("pandas" in line or "the run this test starts" in line for line in skipped), skipped
