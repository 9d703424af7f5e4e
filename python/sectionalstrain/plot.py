"""The plots of ``strain plot``: the stereonet of one result, and the Flinn
and Hsu-Nadai diagrams of many.

Each function returns the SVG text (an ``Svg``, a ``str`` that a notebook
shows as the figure) and, given a ``path``, also writes the figure there as
SVG, PNG (at ``dpi``) or PDF by the name's ending, the whole file or none
of it, as ``strain plot -o`` does: a symbolic link is followed and stays, a
file replaced keeps its permissions.
"""

from __future__ import annotations

import os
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
    messages = [message for message, failed in _native.fit_messages([r._native for r in results]) if failed]
    if messages:
        raise ValueError("\n".join([*messages, "strain: no plot was made"]))


_LABELS = ("auto", "all", "none")
_GROUPS = ("file", "set")


def _made(svg: str, path: str | os.PathLike | None, dpi: int) -> Svg:
    """The figure, written to `path` (if any) as strain plot -o writes it:
    in the format its name ends in, the whole file or none of it (a file
    that cannot be written is an OSError with strain's message)."""
    if path is not None:
        if isinstance(dpi, bool) or not isinstance(dpi, int) or not 10 <= dpi <= 1200:
            raise ValueError(f"dpi: a whole number from 10 to 1200 expected, not {dpi!r}")
        _native.write_plot(svg, os.fsdecode(path), dpi)
    return Svg(svg)


def _shape_options(labels: str, group: str) -> tuple[str, str]:
    if labels not in _LABELS:
        raise ValueError(f"labels {labels!r}: one of {', '.join(_LABELS)} expected")
    if group not in _GROUPS:
        raise ValueError(f"group {group!r}: one of {', '.join(_GROUPS)} expected")
    return labels, group


def stereonet(result: Result, path: str | os.PathLike | None = None, grid: bool = False, dpi: int = 300) -> Svg:
    """The planes, poles and long axes of one data set with the fitted axes
    (and their cones, when the result has error estimates) on an equal-area
    net, as ``strain plot stereonet``; ``grid`` draws a 10 degree net."""
    (found,) = _results([result])
    return _made(_native.stereonet_svg(found._native, bool(grid)), path, dpi)


def flinn(results: Result | Sequence[Result], path: str | os.PathLike | None = None, log: bool = False,
          dpi: int = 300, labels: str = "auto", group: str = "file") -> Svg:
    """Rxy against Ryz for every result, as ``strain plot flinn``; ``log``
    for logarithmic axes. ``labels``: each point labelled with its data set
    ``"auto"`` (where a label covers nothing; the legend counts those left
    out), ``"all"`` or ``"none"``; ``group``: a colour and marker for each
    ``"file"`` or each ``"set"``, strain's ``--labels`` and ``--group``."""
    found = _results(results)
    labels, group = _shape_options(labels, group)
    return _made(_native.flinn_svg([r._native for r in found], bool(log), labels, group), path, dpi)


def nadai(results: Result | Sequence[Result], path: str | os.PathLike | None = None, dpi: int = 300,
          labels: str = "auto", group: str = "file") -> Svg:
    """The octahedral shear strain and the Lode parameter of every result,
    as ``strain plot nadai``; ``labels`` and ``group`` as for ``flinn``."""
    found = _results(results)
    labels, group = _shape_options(labels, group)
    return _made(_native.nadai_svg([r._native for r in found], labels, group), path, dpi)
