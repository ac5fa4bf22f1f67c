#!/usr/bin/env python3
"""One table of every benchmark case from Google Benchmark JSON files.

Benchmarks are named "<case>/<side>[/<engine>]", side being "ours" or "plain" (the plain
engine doing the same work). Each case shows the median real time of both sides, their
ratio and whether the ratio is within the case's goal, one row per engine; a case without
a plain twin shows its own time only, a side that failed shows "error". The goal is 1.5x
unless the case's ours side reports another in its counter "goal" (bench::setGoal).
"""
import json
import sys

GOAL = 1.5
ERROR = "error"


def to_ms(entry):
    factor = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry.get("time_unit", "ns")]
    return entry["real_time"] * factor


def collect(paths):
    cases = {}  # (program, case, engine) -> {side: ms}
    for path in paths:
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            print(f"{path}: no results ({e})", file=sys.stderr)
            continue
        program = path.rsplit("/", 1)[-1].removesuffix(".json").removeprefix("bench_")
        for entry in data.get("benchmarks", []):
            # With repetitions only the median counts; a single run has no aggregates.
            if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "median":
                continue
            # A case's own run settings ("min_time:2.000") are not part of its name.
            parts = [p for p in entry.get("run_name", entry["name"]).split("/") if ":" not in p]
            if len(parts) >= 2 and parts[1] in ("ours", "plain"):
                case, side, engine = parts[0], parts[1], "/".join(parts[2:]) or "-"
            else:
                case, side, engine = "/".join(parts), "ours", "-"
            sides = cases.setdefault((program, case, engine), {})
            if entry.get("error_occurred"):
                # A skipped PostgreSQL case (no server) is left out; a failure shows.
                message = entry.get("error_message", "")
                if "TESSARY_TEST_PG" not in message:
                    sides.setdefault(side, ERROR)
                continue
            sides[side] = to_ms(entry)
            if side == "ours" and entry.get("goal"):
                sides["goal"] = float(entry["goal"])
            if side == "ours" and entry.get("limit_ms"):
                sides["limit_ms"] = float(entry["limit_ms"])
    return {k: v for k, v in cases.items() if "ours" in v or "plain" in v}


def cell(ms):
    if ms is None:
        return "-"
    return ms if ms == ERROR else f"{ms:.1f}"


def main(paths):
    rows = []
    failed = []
    over = []
    for (program, case, engine), sides in sorted(collect(paths).items()):
        ours, plain = sides.get("ours"), sides.get("plain")
        goal = sides.get("goal", GOAL)
        limit = sides.get("limit_ms")
        measured = isinstance(ours, float) and isinstance(plain, float) and plain > 0
        ratio = f"{ours / plain:.2f}x" if measured else "-"
        if ERROR in (ours, plain):
            verdict = "failed"
            failed.append(f"{program}: {case} ({engine})")
        elif not measured:
            # A case without a plain twin may have a time for its goal.
            if limit and isinstance(ours, float):
                verdict = f"yes (<= {limit:g} ms)" if ours <= limit else f"NO (> {limit:g} ms)"
                if ours > limit:
                    over.append(f"{program}: {case} ({engine})")
            else:
                verdict = ""
        else:
            verdict = f"yes (<= {goal:g}x)" if ours / plain <= goal else f"NO (> {goal:g}x)"
            if ours / plain > goal:
                over.append(f"{program}: {case} ({engine})")
        rows.append((f"{program}: {case}", engine, cell(ours), cell(plain), ratio, verdict))
    if not rows:
        print("No benchmark results.")
        return 1
    header = ("Benchmark", "Engine", "Ours ms", "Plain ms", "Ratio", "Within goal")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(c.ljust(w) if i < 2 else c.rjust(w) for i, (c, w) in enumerate(zip(r, widths))).rstrip()
    print()
    print(line(header))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    if failed:
        # A case that failed fails the run, naming it, even when its program ended normally.
        print("Failed cases: " + "; ".join(failed), file=sys.stderr)
    if over:
        # A case over its goal is a failure too: the run ends non-zero, naming it.
        print("Over their goal: " + "; ".join(over), file=sys.stderr)
    return 2 if failed or over else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
