"""cut gives the sections of strain cut; a result reads as its JSON and
shows itself in a notebook."""

import copy
import pathlib
import warnings

import numpy as np
import pytest

import sectionalstrain as ss


def test_cut_is_strain_cut(run_strain, cut_files):
    """The same values, bit for bit, as strain cut writes in both formats
    (every value six decimals, as the data file holds it)."""
    arrays = ss.cut(ellipsoid=(3, 2, 1), attitude=(120, 40, 65), random_planes=8,
                    noise={"ratio": 0.05, "rake": 5}, sets=3, seed=11)
    for extension in ("sfd", "csv"):
        read = ss.read(cut_files[extension])
        assert len(read) == len(arrays) == 3
        for d, a in zip(read, arrays):
            assert d.sections.tobytes() == a.tobytes()
    one = ss.cut(ellipsoid=(3, 2, 1), attitude=(120, 40, 65), random_planes=8, noise=(0.05, 5), seed=11)
    assert one.shape == (8, 6) and one.tobytes() == arrays[0].tobytes()


def test_cut_more_planes_than_the_data_file_holds(run_strain, tmp_path):
    """An array holds any number of sections, as CSV does."""
    path = tmp_path / "many.csv"
    status, _, err = run_strain("cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--random-planes", 1500,
                                "--noise", "ratio=0.05,rake=5", "-o", path)
    assert status == 0, err
    sections = ss.cut(ellipsoid=(3, 2, 1), attitude=(120, 40, 65), random_planes=1500, noise=(0.05, 5))
    assert sections.shape == (1500, 6) and sections.tobytes() == ss.read(str(path))[0].sections.tobytes()


def test_cut_given_planes(run_strain, tmp_path):
    path = tmp_path / "planes.csv"
    status, _, err = run_strain("cut", "--ellipsoid", "2:1.5:1", "--attitude", "10/20/30", "--planes",
                                "30/120,60/200,85/10", "-o", path)
    assert status == 0, err
    sections = ss.cut(ellipsoid=(2, 1.5, 1), attitude=(10, 20, 30), planes=[(30, 120), (60, 200), (85, 10)])
    assert sections.tobytes() == ss.read(str(path))[0].sections.tobytes()
    assert list(sections[:, 3]) == [0, 0, 0] and list(sections[:, 5]) == [0, 0, 0]


@pytest.mark.parametrize("keywords,options", [
    ({"planes": [(30, 120), (60, 200), (85, 10), (30, 120), (60, 200)]}, ["--planes", "30/120,60/200,85/10,30/120,60/200"]),
    ({"planes": [(30, 120), (60, 200), (30, 120)]}, ["--planes", "30/120,60/200,30/120"]),
    ({"random_planes": 2, "sets": 2}, ["--random-planes", "2", "--sets", "2"]),
    ({"random_planes": 5}, ["--random-planes", "5"]),
], ids=["given-twice", "two-distinct", "two-drawn", "none"])
def test_cut_warns_of_what_strain_cut_warns_of(run_strain, keywords, options):
    status, _, err = run_strain("cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", *options)
    assert status == 0
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        ss.cut(ellipsoid=(3, 2, 1), attitude=(120, 40, 65), **keywords)
    assert all(w.category is ss.InputWarning for w in caught)
    assert [str(w.message) for w in caught] == err.replace("--planes: ", "planes: ").splitlines()


def test_cut_as_a_table():
    pytest.importorskip("pandas")
    frame = ss.cut(ellipsoid=(3, 2, 1), attitude=(120, 40, 65), random_planes=4, sets=2, as_frame=True)
    assert list(frame.columns) == ["set", *ss.COLUMNS]
    assert list(frame["set"]) == [1] * 4 + [2] * 4
    results = ss.fit(frame)
    assert [r.set for r in results] == [1, 2] and [r.label for r in results] == ["1", "2"]


@pytest.mark.parametrize("keywords,message", [
    ({"ellipsoid": (1, 2, 3)}, "ellipsoid: the lengths must be in the order X >= Y >= Z"),
    ({"ellipsoid": (3, 2, 0)}, "ellipsoid: the lengths must be above 0"),
    ({"ellipsoid": (3, 2)}, r"ellipsoid: three lengths \(X, Y, Z\) expected"),
    ({"ellipsoid": (1e6, 1, 1)}, "X/Z must be below 99999"),
    ({"attitude": (400, 40, 65)}, "attitude: the dip direction 400 is outside 0-360"),
    ({"attitude": (120, 95, 65)}, "attitude: the dip 95 is outside 0-90"),
    ({"random_planes": None}, "give either planes or random_planes"),
    ({"planes": [(30, 120)]}, "give either planes or random_planes"),
    ({"random_planes": 0}, "random_planes: a whole number from 1"),
    ({"random_planes": None, "planes": [(95, 10)]}, "planes: the dip 95 is outside 0-90"),
    ({"random_planes": None, "planes": []}, "planes: at least one plane"),
    ({"noise": {"ratio": -0.1}}, "noise: standard deviations of at least 0"),
    ({"noise": {"size": 0.1}}, "noise: the keys ratio and rake expected"),
    ({"noise": {"ratio": 1.5}}, "noise: ratio 1.5 is outside 0-1"),
    ({"noise": (0.1, 91)}, "noise: rake 91 is outside 0-90"),
    ({"sets": 0}, "sets: a whole number from 1 to 999"),
    ({"seed": -3}, "seed: a whole number from 0"),
])
def test_bad_arguments_of_cut(keywords, message):
    arguments = {"ellipsoid": (3, 2, 1), "attitude": (120, 40, 65), "random_planes": 5, **keywords}
    with pytest.raises(ValueError, match=message):
        ss.cut(**arguments)


@pytest.fixture(scope="module")
def result():
    sections = ss.cut(ellipsoid=(3, 2, 1), attitude=(120, 40, 65), random_planes=8,
                      noise={"ratio": 0.05, "rake": 5}, seed=1)
    return ss.fit(sections, errors="monte-carlo", samples=200, name="outcrop & <7>")


def test_a_result_reads_as_its_json(result):
    d = result.to_dict()
    assert result.status == "analysed" and result.reason is None and result.label is None
    assert result.principalPlane.dipDirection == d["principalPlane"]["dipDirection"]
    assert result.errors.method == "monteCarlo" and result.errors.attitudeError is None
    assert result.legacy.directionCosines.shape == (3, 3)
    assert dict(result.axes.X.items()).keys() == d["axes"]["X"].keys()
    assert result.axes.to_dict() == d["axes"]
    assert result.misfit.flagged.dtype == bool and result.sections.line.dtype == np.int64
    with pytest.raises(AttributeError):
        result.shape.flinn
    with pytest.raises(AttributeError):
        result.shape.Rxy = 2.0
    with pytest.raises(ValueError):
        result.tensor[0] = 1.0
    # Read-only, so a copy is the same object, also of a whole list of results.
    assert copy.deepcopy([result])[0] is result and copy.copy(result.shape) is result.shape
    assert copy.deepcopy(result.sections) is result.sections
    # to_dict gives a copy: changing it changes no result.
    d["shape"]["Rxy"] = 0.0
    assert result.to_dict()["shape"]["Rxy"] == result.shape.Rxy != 0.0


def test_a_result_in_a_notebook(result):
    page = result._repr_html_()
    assert page.startswith("<div><strong>outcrop &amp; &lt;7&gt;: data set 1</strong>, 8 sections: analysed")
    assert f"<td>X</td><td>{result.axes.X.length:.4f}</td><td>{result.axes.X.trend:.1f}</td>" in page
    assert f"<td>{result.shape.flinnK:.3f}</td>" in page
    assert f"&chi;&sup2; {result.fit.chiSquare:.2f} with 11 degrees of freedom" in page
    cones = result.errors.cones
    assert f"<td>cone (degrees)</td><td>X {cones.X:.1f}, Y {cones.Y:.1f}, Z {cones.Z:.1f}</td>" in page
    assert "<th></th><th>95 %</th>" in page
    x = result.errors.regions.X
    assert f"<td>region (degrees)</td><td>X {x.major:.1f} by {x.minor:.1f}, the larger toward " in page
    # Heads and rows of the axes, the shape, the errors (cones, seven
    # intervals, regions), the sections.
    assert page.count("<tr>") == (1 + 3) + (1 + 1) + (1 + 1 + 7 + 1) + (1 + 8)
    assert repr(result).startswith("<Result outcrop & <7>: data set 1, analysed, X ")
    assert result.text().startswith("outcrop & <7>: data set 1 (line 1): 8 sections, analysed\n")


def test_a_notebook_shows_warnings_and_no_flag_it_does_not_know(example_file):
    """Sections with errors of 0 have flags of null, which flag nothing;
    a plane measured twice is a warning line of the view."""
    page = ss.fit(ss.read(example_file))[0]._repr_html_()
    assert page.count("<tr>") == (1 + 3) + (1 + 1) + (1 + 5) and "<td>*</td>" not in page
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ss.InputWarning)
        sections = ss.cut(ellipsoid=(3, 2, 1), attitude=(120, 40, 65),
                          planes=[(30, 120), (60, 200), (85, 10), (45, 300), (30, 120)], noise=(0.05, 5), seed=2)
        result = ss.fit(sections, name="a<b")
    assert [(w.line, w.message) for w in result.warnings] == [(5, "data set 1: sections 1 and 5 lie on one plane")]
    assert "<div>line 5: warning: data set 1: sections 1 and 5 lie on one plane</div>" in result._repr_html_()


def test_read_text_as_a_file(cut_files):
    for extension in ("sfd", "csv"):
        with open(cut_files[extension], "rb") as file:
            text = file.read()
        from_file = [d.sections.tobytes() for d in ss.read(cut_files[extension])]
        assert [d.sections.tobytes() for d in ss.read(text)] == from_file
        assert [d.sections.tobytes() for d in ss.read(text.decode())] == from_file
        assert {d.file for d in ss.read(text)} == {"<text>"}
        by_path = ss.read(pathlib.Path(cut_files[extension]))
        assert [d.sections.tobytes() for d in by_path] == from_file and by_path[0].file == cut_files[extension]


@pytest.mark.parametrize("delimiter", [",", ";", "\t"], ids=["comma", "semicolon", "tab"])
def test_csv_text_of_any_delimiter_is_read_as_the_file(tmp_path, delimiter):
    rows = [ss.COLUMNS, (30, 120, 2.5, 0.1, 45, 5), (60, 200, 1.8, 0.1, 30, 5), (85, 10, 2.2, 0.1, 60, 5)]
    text = "".join(delimiter.join(map(str, row)) + "\n" for row in rows)
    path = tmp_path / "sections.csv"
    path.write_text(text)
    assert [d.sections.tobytes() for d in ss.read(text)] == [d.sections.tobytes() for d in ss.read(str(path))]


def test_read_as_a_table_and_back(example_file):
    pytest.importorskip("pandas")
    frame = ss.read(example_file, as_frame=True)
    assert list(frame["set"]) == [1] * 5 + [2] * 6
    assert list(frame["line"]) == [3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14]
    again = ss.fit(frame, name=example_file)
    for a, b in zip(again, ss.fit(ss.read(example_file))):
        assert a.axes.to_dict() == b.axes.to_dict() and a.shape.to_dict() == b.shape.to_dict()
