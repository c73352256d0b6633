"""A page of many Flash movies, some of them broken: the good ones all play, the page and the
window keep answering, and nothing crashes."""
import shutil
from pathlib import Path

from flash_screen import MOVIE, MOVIE_TIMEOUT, FlashScreenTest, close_to
from harness.case import Settings
from harness.page_server import PageServer
from harness.waiting import wait_until

GOOD = 20
COLUMNS = 6
CELL = (120, 90)  # each movie's element: the movie at 0.3 of its size
STEP = (130, 100)  # from one cell's top left corner to the next one's


class FlashBadInputTest(FlashScreenTest):
    def test_twenty_movies_play_beside_broken_ones_and_the_page_keeps_answering(self):
        pages = self.work / "many-movies"
        pages.mkdir()
        demo = Path(Settings.program).with_name("demo-site") / "flash" / "demo.swf"
        movie = demo.read_bytes()
        shutil.copy(demo, pages / "demo.swf")
        broken = {
            "renamed.swf": b"<!DOCTYPE html><html><body><p>not a movie</p></body></html>",
            "truncated.swf": movie[:len(movie) // 3],  # its header names the whole length
            "empty.swf": b"",
        }
        for name, data in broken.items():
            (pages / name).write_bytes(data)
        sources = [f"demo.swf?{index}" for index in range(GOOD)] + list(broken)
        cells = []
        for index, source in enumerate(sources):
            left, top = (index % COLUMNS) * STEP[0], (index // COLUMNS) * STEP[1]
            # Embed and object elements both, as pages use them.
            element = (f'<embed src="{source}" type="application/x-shockwave-flash" width="{CELL[0]}" '
                       f'height="{CELL[1]}">' if index % 2 == 0 else
                       f'<object type="application/x-shockwave-flash" data="{source}" width="{CELL[0]}" '
                       f'height="{CELL[1]}"></object>')
            cells.append(f'<div style="position:absolute;left:{left}px;top:{top}px">{element}</div>')
        # The page's own timer names the page with a count that goes on while the players start.
        (pages / "many.html").write_text(
            "<!DOCTYPE html><html><head><meta charset='utf-8'><title>ticks 0</title>"
            "<style>body{margin:0}</style></head><body>" + "".join(cells) +
            "<script>var ticks = 0; setInterval(function () { document.title = 'ticks ' + (++ticks); }, 100);"
            "</script></body></html>")
        (pages / "after.html").write_text("<!DOCTYPE html><title>After the movies</title><p>next page</p>")
        server = PageServer(pages).start()
        self.addCleanup(server.stop)

        program = self.start_pelmarin("/URL", server.url("many.html"))
        window = program.wait_for_main_window()
        rows = (GOOD + COLUMNS - 1) // COLUMNS
        full = (COLUMNS - 1) * STEP[0] + CELL[0], (rows - 1) * STEP[1] + CELL[1]

        def every_good_stage():
            # The good movies' stages together fill the grid's good cells.
            bounds = self.screen().bounds_of(MOVIE.BACKGROUND)
            return bounds if bounds and bounds[2] - bounds[0] >= full[0] - 4 and \
                bounds[3] - bounds[1] >= full[1] - 4 else None
        left, top, _, _ = wait_until(every_good_stage, MOVIE_TIMEOUT * 2, "the good movies' stages")
        scale = CELL[0] / MOVIE.WIDTH
        (x, y, width, height), red = MOVIE.RED_RECTANGLE
        screen = self.screen()
        for index, source in enumerate(sources):
            point = (round(left + (index % COLUMNS) * STEP[0] + (x + width / 2) * scale),
                     round(top + (index // COLUMNS) * STEP[1] + (y + height / 2) * scale))
            with self.subTest(movie=source):
                shown = close_to(screen.at(*point), red)
                self.assertEqual(shown, index < GOOD, f"red rectangle at {point}: {screen.at(*point)}")

        # The page's scripts still run, and the window takes the next address.
        ticks = int(window.page_title().split()[-1])
        wait_until(lambda: int(window.page_title().split()[-1]) > ticks + 5, 10, "the page's timer going on")
        window.type_address(server.url("after.html"))
        window.wait_for_page_title("After the movies")
        self.assert_no_dialog(program)
        self.close_and_expect_clean_exit(program, window)
