"""The plots of ``strain plot``: the stereonet of one result, and the Flinn
and Hsu-Nadai diagrams of many.

Each function returns the SVG text (an ``Svg``, a ``str`` that a notebook
shows as the figure) and, given a ``path``, also writes the figure there as
SVG, PNG or PDF by the name's ending, the whole file or none of it.
"""

from __future__ import annotations

import os
import tempfile
from collections.abc import Sequence

from . import Result, _native

__all__ = ["Svg", "flinn", "nadai", "stereonet"]


class Svg(str):
    """SVG text, shown as the figure by a notebook."""

    __slots__ = ()

    def _repr_svg_(self) -> str:
        return str(self)


def _results(results: Result | Sequence[Result]) -> list[Result]:
    found = [results] if isinstance(results, Result) else list(results)
    if not found or not all(isinstance(r, Result) for r in found):
        raise TypeError("a Result or a list of Results of fit expected")
    _require_ellipsoids(found)
    return found


def _require_ellipsoids(results: list[Result]) -> None:
    messages = _native.fit_messages([r._native for r in results])
    if messages:
        raise ValueError("\n".join([*messages, "strain: no plot was made"]))


def _write(svg: str, path: str | os.PathLike, dpi: float) -> None:
    """Writes the figure to `path` in the format its name ends in, under a
    temporary name beside it that is renamed over it once it is whole."""
    name = os.fspath(path)
    extension = os.path.splitext(name)[1].lower()
    if extension == ".svg":
        data = svg.encode()
    elif extension == ".png":
        if not 10 <= dpi <= 1200:
            raise ValueError(f"dpi: a number from 10 to 1200 expected, not {dpi!r}")
        data = _native.render_png(svg, float(dpi))
    elif extension == ".pdf":
        data = _native.render_pdf(svg)
    else:
        raise ValueError(f"strain: {name}: unknown output format: the name must end in .svg, .png or .pdf")
    directory = os.path.dirname(os.path.abspath(name))
    descriptor, temporary = tempfile.mkstemp(dir=directory, prefix=os.path.basename(name) + ".")
    try:
        with os.fdopen(descriptor, "wb") as file:
            file.write(data)
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(temporary, 0o666 & ~mask)
        os.replace(temporary, name)
    except BaseException:
        os.unlink(temporary)
        raise


def _made(svg: str, path: str | os.PathLike | None, dpi: float) -> Svg:
    if path is not None:
        _write(svg, path, dpi)
    return Svg(svg)


def stereonet(result: Result, path: str | os.PathLike | None = None, grid: bool = False, dpi: float = 300) -> Svg:
    """The planes, poles and long axes of one data set with the fitted axes
    (and their cones, when the result has error estimates) on an equal-area
    net, as ``strain plot stereonet``; ``grid`` draws a 10 degree net."""
    (found,) = _results([result])
    return _made(_native.stereonet_svg(found._native, bool(grid)), path, dpi)


def flinn(results: Result | Sequence[Result], path: str | os.PathLike | None = None, log: bool = False,
          dpi: float = 300) -> Svg:
    """Rxy against Ryz for every result, as ``strain plot flinn``; ``log``
    for logarithmic axes."""
    found = _results(results)
    return _made(_native.flinn_svg([r._native for r in found], bool(log)), path, dpi)


def nadai(results: Result | Sequence[Result], path: str | os.PathLike | None = None, dpi: float = 300) -> Svg:
    """The octahedral shear strain and the Lode parameter of every result,
    as ``strain plot nadai``."""
    found = _results(results)
    return _made(_native.nadai_svg([r._native for r in found]), path, dpi)
