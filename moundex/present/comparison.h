// The multiple graphic display: a second OPTIONS menu over the held run files,
// which prints up to three of them one after another and draws up to three in
// one picture with common scales and one colour each.
#pragma once

namespace moundex {

// How the results options come back after an option: after the pause under
// what it showed, or at once.
enum class ResultsReturn { AfterPause, AtOnce };

// Item 6 of the results options; its pictures pause on their own, so the
// results options come back at once.
ResultsReturn CompareMenu();
// The picture of item 2: the run just computed when no file is held, held file 1
// alone while no files were chosen, else the comparison of the chosen files.
void DrawChosenPicture();
// Item 2: the save question, the picture (the comparison, held file 1 alone or
// the run just computed), the save if asked, the pause.
void ShowComparison();

}  // namespace moundex
