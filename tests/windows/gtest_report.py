"""gtest_report.py <report.xml> <exit code>: judges a GoogleTest run by its XML report.

Prints what ran, what was skipped (with the reason) and what failed, and exits 0 only when
the report exists, names at least one test that ran, holds no failure, and the program's
exit code agrees."""
import sys
import xml.etree.ElementTree as ElementTree


def main():
    report, exit_code = sys.argv[1], int(sys.argv[2])
    try:
        root = ElementTree.parse(report).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print(f"no readable test report ({error}); the program exited with {exit_code}")
        return 1
    ran, skipped, failed = 0, [], []
    for case in root.iter("testcase"):
        name = f"{case.get('classname')}.{case.get('name')}"
        failures = case.findall("failure") + case.findall("error")
        if failures:
            failed.append((name, failures[0].get("message", "")))
        elif case.get("result") == "skipped" or case.find("skipped") is not None:
            reason = case.find("skipped")
            skipped.append((name, reason.get("message", "") if reason is not None else ""))
        elif case.get("status", "run") == "run":
            ran += 1
    for name, reason in skipped:
        print(f"skipped: {name}: {reason.strip()}")
    for name, message in failed:
        print(f"FAILED: {name}\n{message}")
    print(f"{ran + len(failed)} ran, {len(failed)} failed, {len(skipped)} skipped; exit code {exit_code}")
    if failed or ran == 0:
        return 1
    if exit_code != 0:
        print("the program failed although its report holds no failure")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
