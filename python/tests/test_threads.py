"""The threads: the same seed gives the same Monte Carlo result on any
number of them, their default is STRAIN_THREADS, and the interpreter runs
its other threads while a fit runs."""

import os
import subprocess
import sys
import threading

import sectionalstrain as ss

SECTIONS = ss.cut(ellipsoid=(2.5, 1.6, 1), attitude=(40, 60, 20), random_planes=12,
                  noise={"ratio": 0.04, "rake": 4}, seed=3)


def test_the_same_seed_gives_the_same_result_on_1_and_4_threads():
    one = ss.fit(SECTIONS, errors="monte-carlo", samples=2000, seed=42, threads=1)
    four = ss.fit(SECTIONS, errors="monte-carlo", samples=2000, seed=42, threads=4)
    assert one.to_dict() == four.to_dict()
    assert one.errors.samples == 2000 and one.errors.seed == 42
    other = ss.fit(SECTIONS, errors="monte-carlo", samples=2000, seed=43, threads=4)
    assert other.errors.cones.X != one.errors.cones.X


def test_a_batch_on_many_threads_is_the_batch_on_one():
    batch = ss.cut(ellipsoid=(2, 1.5, 1), attitude=(200, 30, 100), random_planes=7,
                   noise={"ratio": 0.05, "rake": 5}, sets=6, seed=8)
    assert [r.to_dict() for r in ss.fit(batch, errors="trials", threads=1)] == \
           [r.to_dict() for r in ss.fit(batch, errors="trials", threads=4)]


def test_threads_default_to_strain_threads(run_strain, example_file):
    """As strain takes STRAIN_THREADS: a value it ignores gets its warning
    (as a RuntimeWarning, nothing on standard error) and every core."""
    code = ("import warnings, sectionalstrain as ss\n"
            "with warnings.catch_warnings(record=True) as caught:\n"
            "    warnings.simplefilter('always')\n"
            "    threads = ss._default_threads()\n"
            "print(threads, [(w.category.__name__, str(w.message)) for w in caught])\n")
    cores = len(os.sched_getaffinity(0))
    for value, count in (("3", 3), ("1", 1), ("256", 256), ("0", cores), ("257", cores), ("four", cores)):
        env = dict(os.environ, STRAIN_THREADS=value)
        out = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, check=True)
        _, _, printed = run_strain("check", example_file, env=env)
        warned = [("RuntimeWarning", printed.rstrip("\n").removeprefix("strain: "))] if printed else []
        assert out.stdout == f"{count} {warned!r}\n" and out.stderr == ""


def test_other_threads_run_while_fitting():
    """While the compiled fit runs (from the profiler's c_call of
    _native.fit on the fitting thread to its c_return), this thread runs
    too. The switch interval is made so long that the interpreter never
    takes its lock from a thread: this thread can run before the fit ends
    only if the fit lets go of the lock itself."""
    inside = threading.Event()
    left = threading.Event()

    def profile(frame, event, arg):
        if getattr(arg, "__name__", None) == "fit" and getattr(arg, "__module__", None) == "sectionalstrain._native":
            (inside if event == "c_call" else left).set()

    def work():
        sys.setprofile(profile)
        try:
            ss.fit(SECTIONS, errors="monte-carlo", samples=20_000, threads=1)
        finally:
            sys.setprofile(None)

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000.0)
    try:
        worker = threading.Thread(target=work)
        worker.start()
        assert inside.wait(timeout=60)
        ran_while_inside = 0
        while not left.is_set() and ran_while_inside < 1000:
            ran_while_inside += 1
        worker.join()
    finally:
        sys.setswitchinterval(interval)
    assert left.is_set()
    assert ran_while_inside == 1000


def test_python_threads_at_once_give_what_they_give_one_after_another(tmp_path):
    """The compiled code runs without the interpreter's lock, so several
    Python threads run it at once: reading, fitting, the plot and its PNG
    must share nothing that one thread's work could change for another."""
    import concurrent.futures

    batch = ss.cut(ellipsoid=(2.5, 1.6, 1), attitude=(40, 60, 20), random_planes=12,
                   noise={"ratio": 0.04, "rake": 4}, sets=8, seed=3)
    texts = [("dip,dip_direction,ratio,ratio_error,rake,rake_error\n" +
              "".join(",".join(f"{v:.6f}" for v in row) + "\n" for row in sections)).encode() for sections in batch]

    def work(k):
        (data_set,) = ss.read(texts[k])
        result = ss.fit(data_set, errors="monte-carlo", samples=2000, seed=k, threads=2)
        path = tmp_path / f"net-{k}-{threading.get_ident()}.png"
        svg = ss.plot.stereonet(result, path=path)
        return result.to_json(), svg, path.read_bytes()

    one_after_another = [work(k) for k in range(len(batch))]
    for _ in range(3):
        with concurrent.futures.ThreadPoolExecutor(len(batch)) as pool:
            assert list(pool.map(work, range(len(batch)))) == one_after_another
