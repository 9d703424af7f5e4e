"""The plots are those of strain plot, byte for byte, and are written as
SVG, PNG or PDF by the name's ending."""

import os
import signal
import warnings

import pytest

import sectionalstrain as ss


@pytest.mark.parametrize("diagram,keywords,options", [
    ("stereonet", {}, []),
    ("stereonet", {"grid": True}, ["--grid"]),
    ("flinn", {}, []),
    ("flinn", {"log": True}, ["--log"]),
    ("nadai", {}, []),
    ("flinn", {"labels": "all", "group": "set"}, ["--labels", "all", "--group", "set"]),
    ("nadai", {"labels": "none"}, ["--labels", "none"]),
])
@pytest.mark.parametrize("errors,error_options", [
    ({}, []),
    ({"errors": "trials"}, ["--errors", "trials"]),
    ({"errors": "monte-carlo", "samples": 300, "seed": 4}, ["--errors", "monte-carlo", "--samples", "300", "--seed", "4"]),
], ids=["none", "trials", "monte-carlo"])
def test_the_svg_is_the_programs(run_strain, cut_files, example_file, diagram, keywords, options, errors,
                                 error_options):
    files = [cut_files["csv"]] if diagram == "stereonet" else [cut_files["csv"], example_file]
    status, out, err = run_strain("plot", diagram, *options, *error_options, *files)
    assert status == 0, err
    results = [r for f in files for r in ss.fit(ss.read(f), **errors)]
    made = getattr(ss.plot, diagram)(results[0] if diagram == "stereonet" else results, **keywords)
    assert made == out.decode()
    assert made._repr_svg_() == made


def test_the_stereonet_of_another_data_set(run_strain, cut_files):
    status, out, err = run_strain("plot", "stereonet", "--set", 3, cut_files["sfd"])
    assert status == 0, err
    assert ss.plot.stereonet(ss.fit(ss.read(cut_files["sfd"]))[2]) == out.decode()


@pytest.mark.parametrize("extension,signature", [(".svg", b"<?xml"), (".png", b"\x89PNG\r\n\x1a\n"), (".PDF", b"%PDF-")])
def test_written_by_the_names_ending(tmp_path, run_strain, cut_files, extension, signature):
    result = ss.fit(ss.read(cut_files["csv"]))
    path = tmp_path / ("flinn" + extension)
    svg = ss.plot.flinn(result, path=path)
    data = path.read_bytes()
    assert data.startswith(signature)
    if extension == ".svg":
        assert data == svg.encode()
    target = tmp_path / ("cli" + extension)
    status, _, err = run_strain("plot", "flinn", "-o", target, cut_files["csv"])
    assert status == 0, err
    if extension != ".PDF":  # a PDF holds the time it was made
        assert data == target.read_bytes()
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted([path.name, target.name])


def test_an_unknown_ending_writes_nothing(tmp_path, cut_files):
    result = ss.fit(ss.read(cut_files["csv"]))[0]
    with pytest.raises(ValueError, match=r"^strain: .*net\.jpg: unknown output format: the name must end in "):
        ss.plot.stereonet(result, path=tmp_path / "net.jpg")
    for dpi in (5, 1201, 300.0):
        with pytest.raises(ValueError, match="dpi: a whole number from 10 to 1200"):
            ss.plot.stereonet(result, path=tmp_path / "net.png", dpi=dpi)
    assert list(tmp_path.iterdir()) == []


def test_only_ellipsoids_are_plotted():
    # Sections that no one ellipsoid explains: the maximum-likelihood fit
    # runs away and does not converge.
    runaway = [[30, 40, 5, 0.1, 10, 5], [70, 200, 1.1, 0.1, 80, 5], [55, 310, 4, 0.1, 170, 5], [80, 120, 6, 0.1, 95, 5]]
    with pytest.warns(ss.FitWarning, match="did not converge"):
        result = ss.fit(runaway)
    assert result.status == "notConverged" and result.axes is None and result.misfit is None
    with pytest.raises(ValueError, match=r"data set 1 did not converge: .*\nstrain: no plot was made$"):
        ss.plot.nadai([result])
    with pytest.raises(TypeError):
        ss.plot.flinn([])


def test_written_as_strain_writes_a_file(tmp_path, run_strain, cut_files):
    """Through a symbolic link the file it names is replaced and the link
    stays; a file replaced keeps its permissions; a directory that is not
    there is an OSError with strain's message. The interpreter's own
    signal handlers stay as they were."""
    result = ss.fit(ss.read(cut_files["csv"]))[0]
    handlers = {s: signal.getsignal(s) for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)}
    for who in ("module", "strain"):
        target = tmp_path / f"{who}-net.svg"
        target.write_text("before")
        target.chmod(0o640)
        link = tmp_path / f"{who}-link.svg"
        link.symlink_to(target.name)
        if who == "module":
            ss.plot.stereonet(result, path=link)
        else:
            status, _, err = run_strain("plot", "stereonet", "-o", link, cut_files["csv"])
            assert status == 0, err
        assert link.is_symlink() and os.readlink(link) == target.name
        assert target.stat().st_mode & 0o777 == 0o640
    assert (tmp_path / "module-net.svg").read_bytes() == (tmp_path / "strain-net.svg").read_bytes()
    assert {s: signal.getsignal(s) for s in handlers} == handlers

    missing = tmp_path / "no such directory" / "net.svg"
    status, _, err = run_strain("plot", "stereonet", "-o", missing, cut_files["csv"])
    assert status == 1
    with pytest.raises(OSError) as raised:
        ss.plot.stereonet(result, path=missing)
    assert str(raised.value) == err.rstrip("\n")
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted(
        f"{w}-{n}.svg" for w in ("module", "strain") for n in ("net", "link"))


@pytest.mark.parametrize("keywords,message", [
    ({"labels": "some"}, "labels 'some': one of auto, all, none"),
    ({"group": "colour"}, "group 'colour': one of file, set"),
])
def test_bad_options_of_a_diagram(cut_files, keywords, message):
    results = ss.fit(ss.read(cut_files["csv"]))
    for diagram in (ss.plot.flinn, ss.plot.nadai):
        with pytest.raises(ValueError, match=message):
            diagram(results, **keywords)


def test_a_data_set_with_a_warning_is_plotted(tmp_path, run_strain):
    """A plane measured twice is a warning, and the data set is still
    analysed and plotted, as strain plot does; only a data set with no
    ellipsoid stops a plot."""
    with pytest.warns(ss.InputWarning, match="planes 1 and 5 are one plane"):
        sections = ss.cut(ellipsoid=(3, 2, 1), attitude=(120, 40, 65),
                          planes=[(30, 120), (60, 200), (85, 10), (45, 300), (30, 120)], noise=(0.05, 5), seed=2)
    path = tmp_path / "twice.csv"
    path.write_text(",".join(ss.COLUMNS) + "\n" + "".join(",".join(f"{v:.6f}" for v in row) + "\n" for row in sections))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = ss.fit(sections, name=str(path))
    assert result.status == "analysed" and result.warnings
    assert [(w.category, str(w.message)) for w in caught] == [
        (ss.InputWarning, f"strain: {path}:5: warning: data set 1: sections 1 and 5 lie on one plane")]
    for diagram, made in (("stereonet", ss.plot.stereonet(result)), ("flinn", ss.plot.flinn([result]))):
        status, out, err = run_strain("plot", diagram, path)
        assert status == 0 and err.splitlines() == [f"strain: {path}:6: warning: data set 1: sections 1 and 5 lie on one plane"]
        assert made == out.decode()
