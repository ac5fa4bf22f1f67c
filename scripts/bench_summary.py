#!/usr/bin/env python3
"""One table of every benchmark case from Google Benchmark JSON files.

Benchmarks are named "<case>/<side>[/<engine>]", side being "ours" or "plain" (the plain
engine doing the same work). Each case shows the median real time of both sides and their
ratio, one row per engine; a case without a plain twin shows its own time only.
"""
import json
import sys

GOAL = 1.5


def to_ms(entry):
    factor = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry.get("time_unit", "ns")]
    return entry["real_time"] * factor


def collect(paths):
    cases = {}  # (program, case, engine) -> {side: ms}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        program = path.rsplit("/", 1)[-1].removesuffix(".json").removeprefix("bench_")
        for entry in data.get("benchmarks", []):
            if entry.get("error_occurred"):
                continue
            # With repetitions only the median counts; a single run has no aggregates.
            if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "median":
                continue
            parts = entry.get("run_name", entry["name"]).split("/")
            if len(parts) >= 2 and parts[1] in ("ours", "plain"):
                case, side, engine = parts[0], parts[1], "/".join(parts[2:]) or "-"
            else:
                case, side, engine = "/".join(parts), "ours", "-"
            cases.setdefault((program, case, engine), {})[side] = to_ms(entry)
    return cases


def main(paths):
    rows = []
    for (program, case, engine), sides in sorted(collect(paths).items()):
        ours, plain = sides.get("ours"), sides.get("plain")
        ratio = f"{ours / plain:.2f}x" if ours is not None and plain else "-"
        verdict = "" if ratio == "-" else ("ok" if ours / plain <= GOAL else f"over {GOAL}x")
        rows.append((f"{program}: {case}", engine,
                     f"{ours:.1f}" if ours is not None else "-",
                     f"{plain:.1f}" if plain is not None else "-", ratio, verdict))
    header = ("Benchmark", "Engine", "Ours ms", "Plain ms", "Ratio", f"Goal {GOAL}x")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(c.ljust(w) if i < 2 else c.rjust(w) for i, (c, w) in enumerate(zip(r, widths))).rstrip()
    print()
    print(line(header))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
