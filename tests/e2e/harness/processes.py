"""Ending the helper processes a test starts (servers, window managers)."""
import subprocess


def end_process(process, grace=5):
    """Asks a process to end, kills it when it has not after `grace` seconds, and reaps it."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
