// The preview box on fixed printers with the real fonts: its page list, the papers shown while the
// text is laid out and afterwards, the setter rules, the derived sizes, the page access, the mouse
// events of its paper images and printing from its page list.
#include <gtest/gtest.h>

#include <QTest>
#include <set>

#include "platform/core/SysUtils.h"
#include "print/PrevBox.h"
#include "tests/platform/gui/GuiTest.h"
#include "tests/print/PrintTestData.h"
#include "tests/print/RecordingSink.h"

namespace {

// A box that notes which papers it draws into which images, with how many pages were open then, and
// how often it lays the text out and draws again.
class TWatchedBox : public TPreviewBox {
 public:
  // One call of ShowPaper: its two arguments and the number of pages open at that moment. The
  // defaulted comparison lets a test check the whole sequence of calls with a single EXPECT_EQ on
  // the vectors.
  struct TShown {
    int32_t P, N, Opened;
    bool operator==(const TShown&) const = default;
  };

  explicit TWatchedBox(TPrintSink& Printer) : TPreviewBox(nullptr, &Printer)
  {
    // Both handlers are attached once the base constructor has finished, so the counts cover only
    // what happens to a box that is already built.
    OnPreview = [this](TObject* Sender) {
      EXPECT_EQ(Sender, this);
      ++Previews;
    };
    OnPreviewed = [this](TObject*) { ++Previeweds; };
  }

  std::vector<TShown> Shown;
  int Previews = 0, Previeweds = 0, Updates = 0;
  // Latched: one paper drawn without the wait cursor turns it false for the rest of the test,
  // because Forget leaves it alone.
  bool BusyWhileShowing = true;

  // A redraw raises OnPreview just as a layout does, so the redraws have to be taken off. Changing
  // the column count gives 1 - 1 = 0 layouts, while a new font gives 1 - 0 = 1.
  int Paginations() const { return Previews - Updates; }
  // Called after the set-up steps of a test, so that their layouts and redraws do not count
  // towards the step being checked. The box itself keeps its text, pages and settings.
  void Forget()
  {
    Shown.clear();
    Previews = Previeweds = Updates = 0;
  }

  // The call is noted before the base class handles it, so calls that end up drawing nothing are
  // recorded too, such as the one with 0, 0 for an empty text.
  void ShowPaper(int32_t P, int32_t N) override
  {
    Shown.push_back({P, N, PageCount()});
    BusyWhileShowing = BusyWhileShowing && cursor().shape() == Qt::WaitCursor;
    TPreviewBox::ShowPaper(P, N);
  }
  void UpdatePreview() override
  {
    ++Updates;
    TPreviewBox::UpdatePreview();
  }
};

// The page each image starts with, in image order. With two pages to a paper, five pages give 1,
// 3, 5.
std::vector<int32_t> ImagePages(const TPreviewBox& Box)
{
  std::vector<int32_t> pages;
  for (const TPaperImage* image : Box.Images()) pages.push_back(image->Page());
  return pages;
}

class PreviewBox : public ::testing::Test {
 protected:
  // Must stay declared before Box, which is given its address: members are built in this order and
  // destroyed in reverse, so the printer outlives the box.
  TRecordingSink Printer{LetterAt72()};
  TWatchedBox Box{Printer};
  const int32_t Rows = RowsPerPage(LetterAt72());

  // Lays out Count full pages for the fixture's printer. Rows is worked out once for that device,
  // so tests that count lines or pages this way rely on the box's initial font and margins.
  void SetPages(int32_t Count) { Box.SetText(PagesOfText(Count, Rows)); }
};

TEST_F(PreviewBox, StartsUnpaginatedWithItsInitialValues)
{
  EXPECT_EQ(Printer.DeviceReadings, 1);
  EXPECT_EQ(Box.Metrics().MinLeftMargin, 25);
  EXPECT_EQ(Box.Metrics().ScreenDpiX, 96);
  EXPECT_EQ(Box.PageCount(), 0);
  EXPECT_EQ(Box.LineCount(), 0);
  EXPECT_EQ(Box.ImageCount(), 0);
  EXPECT_TRUE(Box.PageStarts().empty());
  EXPECT_EQ(Box.Column(), 2);
  EXPECT_EQ(Box.Row(), 1);
  EXPECT_EQ(Box.Ratio(), 20);
  EXPECT_EQ(Box.TabSize(), 8);
  EXPECT_TRUE(Box.DefaultExt());
  EXPECT_EQ(Box.PrintOption(), 4);
  EXPECT_EQ(Box.Font().Name(), DefaultFontName);
  EXPECT_EQ(Box.Font().Size(), 12);
  // Margins are kept in hundredths of an inch. At 72 dots per inch, 76 becomes 54 dots and 92
  // becomes 66, the figures DerivedSizes works with.
  EXPECT_EQ(Box.PILeftMargin(), 76);
  EXPECT_EQ(Box.PIBottomMargin(), 92);
  EXPECT_EQ(Box.Partition(), 1);
  EXPECT_EQ(Box.PartitionGap(), 32);
  EXPECT_EQ(Box.Previews, 0);
}

TEST_F(PreviewBox, AnEmptyTextAndAShortOne)
{
  Box.SetText("");
  EXPECT_EQ(Box.PageCount(), 0);
  EXPECT_EQ(Box.PaperCount(), 0);
  EXPECT_EQ(Box.ImageCount(), 0);
  EXPECT_EQ(Box.LineCount(), 0);
  EXPECT_TRUE(Box.Images().empty());
  // An empty text still goes through a complete layout, so both events fire once although there is
  // no page to show.
  EXPECT_EQ(Box.Previews, 1);
  EXPECT_EQ(Box.Previeweds, 1);
  EXPECT_EQ(Printer.DeviceReadings, 2);  // every layout reads the printer afresh
  EXPECT_EQ(Box.Shown, (std::vector<TWatchedBox::TShown>{{0, 0, 0}}));  // the final rule draws nothing

  Box.Forget();
  Box.SetText("abc");
  EXPECT_EQ(Box.PageCount(), 1);
  EXPECT_EQ(Box.PageStarts(), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(Box.PageFirstLines(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Box.LineCount(), 1);
  EXPECT_EQ(Box.PaperCount(), 1);
  EXPECT_EQ(Box.PageSize(), 3);
  EXPECT_EQ(Box.Shown, (std::vector<TWatchedBox::TShown>{{1, 1, 1}}));  // by the final rule
  EXPECT_EQ(ImagePages(Box), std::vector<int32_t>{1});
  EXPECT_TRUE(Box.BusyWhileShowing);
  EXPECT_NE(Box.cursor().shape(), Qt::WaitCursor);
  ASSERT_TRUE(Box.Images()[0]->Content());
  EXPECT_FALSE(RowsStarting(*Box.Images()[0]->Content(), "abc").empty());
}

TEST_F(PreviewBox, PapersAppearAsSoonAsTheyAreComplete)
{
  // Ten pages, one per paper, six places: papers 1 to 5 as pages 2 to 6 open, paper 6 as page 7
  // opens, and none for pages 7 to 10.
  Box.SetColumn(3);
  // Set before Forget, since each change of the grid draws again and would otherwise show up in
  // the record.
  Box.SetRow(2);
  Box.Forget();
  SetPages(10);
  EXPECT_EQ(Box.Shown, (std::vector<TWatchedBox::TShown>{{1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {4, 4, 5}, {5, 5, 6}, {6, 6, 7}}));
  EXPECT_EQ(Box.ImageCount(), 6);
  EXPECT_EQ(ImagePages(Box), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Box.PageCount(), 10);
  EXPECT_EQ(Box.LineCount(), 10 * Rows);

  // Five pages two to a paper: papers 1 and 2 as pages 3 and 5 open, paper 3 (page 5 alone) by the
  // final rule.
  Box.SetPartition(2);
  Box.Forget();
  SetPages(5);
  // Each entry begins with the first page of its paper, not with the paper's number: paper 2 holds
  // pages 3 and 4, so it is recorded as page 3 in place 2.
  EXPECT_EQ(Box.Shown, (std::vector<TWatchedBox::TShown>{{1, 1, 3}, {3, 2, 5}, {5, 3, 5}}));
  EXPECT_EQ(Box.PaperCount(), 3);
  EXPECT_EQ(ImagePages(Box), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(FooterPages(*Box.Images()[2]->Content()), std::vector<int>{5});
  EXPECT_TRUE(Box.BusyWhileShowing);
}

// Notes, for each paper image's first paint, how many pages the box had opened by then.
class TPaintWatch : public QObject {
 public:
  // Filters the widget that holds the paper images. The images do not exist yet at this point, so
  // they are picked up one by one as they become its children.
  explicit TPaintWatch(TPreviewBox& Box) : FBox(Box) { Box.widget()->installEventFilter(this); }
  std::vector<int32_t> OpenedAtPaint;
  std::vector<bool> Busy;

  bool eventFilter(QObject* Watched, QEvent* E) override
  {
    // A new image announces itself here as it is attached to its parent, which is early enough to
    // catch its first paint.
    if (E->type() == QEvent::ChildAdded) static_cast<QChildEvent*>(E)->child()->installEventFilter(this);
    // The container's own paints are left out, and an image already seen is skipped, so later
    // repaints of the same paper add no entries.
    if (E->type() == QEvent::Paint && Watched != FBox.widget() && !FPainted.count(Watched)) {
      FPainted.insert(Watched);
      OpenedAtPaint.push_back(FBox.PageCount());
      Busy.push_back(FBox.cursor().shape() == Qt::WaitCursor);
    }
    // The base class lets the event through, so watching does not change what the box or its
    // images do.
    return QObject::eventFilter(Watched, E);
  }

 private:
  TPreviewBox& FBox;
  std::set<QObject*> FPainted;
};

TEST_F(PreviewBox, AShownBoxPaintsEachCompletePaperAtOnceWhileTheTextIsLaidOut)
{
  // Room for the initial grid of two columns and one row, with a few pixels to spare. An image
  // outside the visible area would get no paint event, and its entry would be missing below.
  Box.resize(Box.ImageWidth() * 2 + 5, Box.ImageHeight() + 5);
  Box.show();
  // Without this wait the layout could run before the window is on screen, and nothing would be
  // painted during it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
  TPaintWatch watch(Box);
  SetPages(10);
  // Paper 1 is painted as page 2 opens, paper 2 as page 3 opens, long before page 10.
  EXPECT_EQ(watch.OpenedAtPaint, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(watch.Busy, (std::vector<bool>{true, true}));
  EXPECT_NE(Box.cursor().shape(), Qt::WaitCursor);
}

TEST_F(PreviewBox, PaperImagesStandInAGridOfColumns)
{
  Box.SetColumn(3);
  Box.SetRow(2);
  SetPages(6);
  // Counts images from 1, in the way places in the grid are counted. With three columns, image 4
  // is the first of the second row.
  const auto at = [&](int N) { return Box.Images()[static_cast<size_t>(N - 1)]->pos(); };
  const int w = Box.ImageWidth(), h = Box.ImageHeight();
  EXPECT_EQ(at(1), QPoint(0, 0));
  EXPECT_EQ(at(2), QPoint(w, 0));
  EXPECT_EQ(at(4), QPoint(0, h));
  EXPECT_EQ(at(5), QPoint(w, h));
  EXPECT_EQ(Box.Images()[0]->size(), QSize(w, h));
  EXPECT_EQ(Box.widget()->size(), QSize(Box.PreviewWidth(), Box.PreviewHeight()));
  // No such page or no such image: nothing is drawn.
  for (const auto& [p, n] : {std::pair{0, 1}, {7, 1}, {1, 0}, {1, 7}}) Box.ShowPaper(p, n);
  EXPECT_EQ(ImagePages(Box), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

  // Fewer places than papers: the images beyond go.
  Box.SetRow(1);
  // One row of three columns leaves three places for the six papers.
  EXPECT_EQ(Box.ImageCount(), 3);
  EXPECT_EQ(Box.Images().size(), 3u);
  Box.SetText("abc");
  EXPECT_EQ(Box.Images().size(), 1u);
}

TEST_F(PreviewBox, PagingOnFromAPageInsideAPaper)
{
  Box.SetPartition(2);
  SetPages(6);
  Box.Forget();
  // Paper 1 shows from page 2 on, its first column blank; paper 2 follows the paper boundaries.
  Box.SetStartPage(2);
  // Six pages are open at both calls, because paging on uses the finished page list and lays
  // nothing out. The second place goes on with page 3, where paper 2 begins, and not with page 4,
  // two pages further on.
  EXPECT_EQ(Box.Shown, (std::vector<TWatchedBox::TShown>{{2, 1, 6}, {3, 2, 6}}));
  EXPECT_EQ(FooterPages(*Box.Images()[0]->Content()), std::vector<int>{2});
  EXPECT_TRUE(RowsStarting(*Box.Images()[0]->Content(), "p1 ").empty());
  EXPECT_EQ(FooterPages(*Box.Images()[1]->Content()), (std::vector<int>{3, 4}));
  EXPECT_EQ(Box.Paginations(), 0);

  Box.SetStartPage(5);
  // Page 5 begins the third and last paper, so the second place of the grid has nothing to show
  // and its image goes.
  EXPECT_EQ(Box.ImageCount(), 1);
  EXPECT_EQ(ImagePages(Box), std::vector<int32_t>{5});
  // Past the last page: ignored. A layout starts from page 1 again.
  Box.SetStartPage(7);
  // There are six pages, so 7 is refused and the earlier start page stays.
  EXPECT_EQ(Box.StartPage(), 5);
  Box.SetLineNumber(2);
  EXPECT_EQ(Box.StartPage(), 1);
}

TEST_F(PreviewBox, SettersIgnoreLayOutOrDrawAgain)
{
  SetPages(3);
  // The counts expected from one setter call. Zero for both means the call was ignored, a layout
  // means the pages were worked out again, and an update means the existing pages were merely
  // redrawn.
  struct TCase {
    const char* Name;
    std::function<void(TPreviewBox&)> Set;
    int Paginations, Updates;
  };
  // The cases run in order on the same box, so each starts from what the previous ones left.
  // Moving a row can change its result: the .pas name causes a layout only because the tab width
  // is still 8 at that point and becomes 2.
  const TCase cases[] = {
      {"Column equal", [](TPreviewBox& b) { b.SetColumn(2); }, 0, 0},
      {"Column 0", [](TPreviewBox& b) { b.SetColumn(0); }, 0, 0},
      {"Column 17", [](TPreviewBox& b) { b.SetColumn(17); }, 0, 0},
      {"Column 16", [](TPreviewBox& b) { b.SetColumn(16); }, 0, 1},
      {"Row 0", [](TPreviewBox& b) { b.SetRow(0); }, 0, 0},
      {"Ratio 5", [](TPreviewBox& b) { b.SetRatio(5); }, 0, 0},
      {"Ratio 110", [](TPreviewBox& b) { b.SetRatio(110); }, 0, 0},
      {"Ratio 10", [](TPreviewBox& b) { b.SetRatio(10); }, 0, 1},
      {"Ratio 100", [](TPreviewBox& b) { b.SetRatio(100); }, 0, 1},
      {"PrintOption 8", [](TPreviewBox& b) { b.SetPrintOption(8); }, 0, 0},
      {"PrintOption 7", [](TPreviewBox& b) { b.SetPrintOption(7); }, 0, 1},
      {"OptionFont", [](TPreviewBox& b) { b.SetOptionFont(TFont()); }, 0, 1},
      {"OptionFont itself", [](TPreviewBox& b) { b.SetOptionFont(b.OptionFont()); }, 0, 0},
      {"Font", [](TPreviewBox& b) { b.SetFont(TFont()); }, 1, 0},
      {"Font itself", [](TPreviewBox& b) { b.SetFont(b.Font()); }, 0, 0},
      {"Text equal", [](TPreviewBox& b) { b.SetText(b.Text()); }, 1, 0},
      {"LineNumber 9", [](TPreviewBox& b) { b.SetLineNumber(9); }, 0, 0},
      {"LineNumber -8", [](TPreviewBox& b) { b.SetLineNumber(-8); }, 1, 0},
      {"Partition 257", [](TPreviewBox& b) { b.SetPartition(257); }, 0, 0},
      {"Partition 1", [](TPreviewBox& b) { b.SetPartition(1); }, 0, 0},
      {"PartitionGap 1025", [](TPreviewBox& b) { b.SetPartitionGap(1025); }, 0, 0},
      {"PartitionGap 0", [](TPreviewBox& b) { b.SetPartitionGap(0); }, 1, 0},
      {"TabSize while DefaultExt", [](TPreviewBox& b) { b.SetTabSize(4); }, 0, 0},
      {"FileName same tab width", [](TPreviewBox& b) { b.SetFileName("/a/memo.txt"); }, 0, 1},
      {"FileName .pas", [](TPreviewBox& b) { b.SetFileName("/a/unit.pas"); }, 1, 0},
      {"DefaultExt equal", [](TPreviewBox& b) { b.SetDefaultExt(true); }, 0, 0},
  };
  for (const TCase& c : cases) {
    Box.Forget();
    c.Set(Box);
    EXPECT_EQ(Box.Paginations(), c.Paginations) << c.Name;
    EXPECT_EQ(Box.Updates, c.Updates) << c.Name;
  }
  // The 2 comes from the .pas name. The 4 set directly was dropped because DefaultExt was on.
  EXPECT_EQ(Box.TabSize(), 2);
  EXPECT_EQ(Box.LineNumber(), -8);

  // Without DefaultExt the tab width is set directly; out of range is ignored, the same value lays
  // out again. Turning DefaultExt on takes the width from the name again.
  Box.SetDefaultExt(false);
  // Run in order, with Stored carried from row to row: 33 and -1 leave the 2 in place, while 0 and
  // 32, the ends of the range, are accepted.
  const struct {
    int32_t Value;
    int Paginations;
    int32_t Stored;
  } tabs[] = {{33, 0, 2}, {-1, 0, 2}, {4, 1, 4}, {4, 1, 4}, {0, 1, 0}, {32, 1, 32}};
  for (const auto& t : tabs) {
    Box.Forget();
    Box.SetTabSize(t.Value);
    EXPECT_EQ(Box.Paginations(), t.Paginations) << t.Value;
    EXPECT_EQ(Box.TabSize(), t.Stored) << t.Value;
  }
  Box.Forget();
  // The file name is still the .pas one, so the width goes from 32 back to 2, with one layout.
  Box.SetDefaultExt(true);
  EXPECT_EQ(Box.TabSize(), 2);
  EXPECT_EQ(Box.Paginations(), 1);
}

TEST_F(PreviewBox, TabWidthFromTheExtension)
{
  // The extension is matched without regard to case and is taken from the last part of the path:
  // the dot in "/src.d/README" belongs to the directory, so that name gets the general width of 8.
  const struct {
    const char* Name;
    int32_t Tab;
  } cases[] = {{"/src/Unit1.PAS", 2}, {"/src/main.cpp", 4}, {"/src/a.H", 4}, {"/src/b.c", 4}, {"/src/c.hpp", 4},
               {"/src/Makefile", 8}, {"/src/memo.txt", 8}, {"/src.d/README", 8}, {"", 8}};
  for (const auto& c : cases) {
    Box.SetFileName(c.Name);
    EXPECT_EQ(Box.TabSize(), c.Tab) << c.Name;
    EXPECT_EQ(Box.FileName(), c.Name);
  }
  Box.SetDefaultExt(false);
  Box.SetFileName("/src/Unit1.pas");
  // The 8 is left from the empty name, the last case above. With DefaultExt off, the .pas name no
  // longer changes it.
  EXPECT_EQ(Box.TabSize(), 8);
}

TEST_F(PreviewBox, MarginsAreClampedToTheirMinimumAndThreeInches)
{
  // Setting 10 twice lays out twice: the value given is not the 25 in store, although it is
  // clamped to 25 again. Giving 25 or 300 while that value is stored is ignored.
  const struct {
    int32_t Value, Stored;
    int Paginations;
  } cases[] = {{10, 25, 1}, {10, 25, 1}, {25, 25, 0}, {500, 300, 1}, {300, 300, 0}, {120, 120, 1}};
  for (const auto& c : cases) {
    Box.Forget();
    Box.SetPILeftMargin(c.Value);
    EXPECT_EQ(Box.PILeftMargin(), c.Stored) << c.Value;
    EXPECT_EQ(Box.Paginations(), c.Paginations) << c.Value;
  }
  Box.SetPITopMargin(0);
  Box.SetPIRightMargin(-5);
  Box.SetPIBottomMargin(1000);
  EXPECT_EQ(Box.PITopMargin(), 25);
  EXPECT_EQ(Box.PIRightMargin(), 25);
  EXPECT_EQ(Box.PIBottomMargin(), 300);
}

TEST_F(PreviewBox, DerivedSizes)
{
  // The worked geometry: margins of 54, 54, 54 and 66 dots, two pages 32 dots apart.
  Box.SetPartition(2);
  // The paper is 612 by 792 dots. The width is (612 - 54 - 54 - 32) / 2 = 236 and the height is
  // 792 - 54 - 66 = 672.
  EXPECT_EQ(Box.PartitionWidth(), 236);
  EXPECT_EQ(Box.PartitionHeight(), 672);
  // (612 + 150) x 96 / 72 x 20 / 100 and (792 + 150) x 96 / 72 x 20 / 100 screen pixels.
  EXPECT_EQ(Box.ImageWidth(), 203);
  EXPECT_EQ(Box.ImageHeight(), 251);
  Box.SetRatio(40);
  EXPECT_EQ(Box.ImageWidth(), 406);
  // There is no text yet, hence no paper, and the preview takes up no room whatever the image
  // size.
  EXPECT_EQ(Box.PreviewWidth(), 0);
  Box.SetColumn(3);
  Box.SetRow(2);
  SetPages(2 * 4);  // four papers
  EXPECT_EQ(Box.ImageCount(), 4);
  // Four papers fill the first row of three and begin a second, so the preview spans three images
  // across and two down even though the second row is not full.
  EXPECT_EQ(Box.PreviewWidth(), 3 * 406);
  EXPECT_EQ(Box.PreviewHeight(), 2 * Box.ImageHeight());
}

TEST_F(PreviewBox, PageAccessOutsideThePagesIsARangeError)
{
  SetPages(5);
  EXPECT_EQ(Box.GetPageText(2), PagesOfText(5, Rows).substr(static_cast<size_t>(Box.PageStarts()[1]),
                                                            static_cast<size_t>(Box.PageStarts()[2] - Box.PageStarts()[1])));
  EXPECT_EQ(Box.GetPageText(2).rfind("p2 r1\r\n", 0), 0u);
  // Lines are counted from 1 through the whole text, so page 5 starts just after the 4 x Rows
  // lines before it.
  EXPECT_EQ(Box.GetPageLineNumber(5), 4 * Rows + 1);
  // Turns a call into the text of its range error. A call that raises none yields "no error", so a
  // missing check shows as a failed comparison.
  const auto message = [](auto Call) {
    try {
      Call();
    } catch (const ERangeError& E) {
      return E.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { Box.GetPageText(0); }), "0 is not within the valid range of 1..5");
  EXPECT_EQ(message([&] { Box.GetPageLineNumber(6); }), "6 is not within the valid range of 1..5");
  EXPECT_EQ(message([&] { Box.GetPageText(6); }), "6 is not within the valid range of 1..5");
  EXPECT_EQ(message([&] { Box.GetPageLineNumber(0); }), "0 is not within the valid range of 1..5");
}

TEST_F(PreviewBox, AGeometryWithoutRoomForARowIsReportedAndLeavesNoPapers)
{
  SetPages(2);
  ASSERT_EQ(Box.ImageCount(), 2);
  Box.Forget();
  // (Partition - 1) x PartitionGap wider than the paper less its margins.
  Box.SetPartitionGap(1024);
  // The gap of 1024 did no harm with one partition, where it is multiplied by zero. With two it
  // exceeds the 612 - 54 - 54 = 504 dots between the margins, so no width is left for a row.
  EXPECT_THROW(Box.SetPartition(2), ELayoutError);
  EXPECT_EQ(Box.PageCount(), 0);
  EXPECT_EQ(Box.ImageCount(), 0);
  EXPECT_TRUE(Box.Images().empty());
  // The layout for the new gap succeeded and fired both events; the one for the second partition
  // fired only the first, which leaves a difference of 1.
  EXPECT_EQ(Box.Previews - Box.Previeweds, 1);  // OnPreviewed is not fired for the failed layout
  EXPECT_NE(Box.cursor().shape(), Qt::WaitCursor);
  // The setting is kept although its layout failed. Together with the text, which is also kept,
  // this lets the smaller gap below bring the two pages back without setting anything else.
  EXPECT_EQ(Box.Partition(), 2);
  Box.SetPartitionGap(32);
  EXPECT_EQ(Box.PageCount(), 2);
}

TEST_F(PreviewBox, PaperImagesPassTheirMouseEventsOnInTheBoxsCoordinates)
{
  SetPages(2);
  TPaperImage* image = Box.Images().at(1);
  // Puts the image at a known place, so that x = 10 within it must arrive as 310 in the box.
  image->move(300, 0);
  std::vector<std::string> events;
  Box.OnMouseDown = [&](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    EXPECT_EQ(Sender, &Box);
    // Only the Shift and Ctrl bits are noted, so that other bits of the state cannot alter the
    // expected text.
    events.push_back(Format("down %d %d %d %d", Button, Shift & (ssShift | ssCtrl), X, Y));
  };
  Box.OnMouseUp = [&](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    events.push_back(Format("up %d %d %d", Button, X, Y));
  };
  Box.OnClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &Box);
    events.push_back("click");
  };
  QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  QTest::mouseClick(image, Qt::RightButton, Qt::ShiftModifier, QPoint(1, 2));
  // A left click reports its click before the button's release. The right button gives a press and
  // a release but no click.
  EXPECT_EQ(events, (std::vector<std::string>{"down 0 0 310 20", "click", "up 0 310 20", "down 1 1 301 2",
                                              "up 1 301 2"}));
  // A press on the box itself, outside the papers.
  events.clear();
  QTest::mousePress(Box.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, 7));
  EXPECT_EQ(events, std::vector<std::string>{"down 1 0 5 7"});
}

TEST_F(PreviewBox, AMouseHandlersErrorIsShownAndEndsItsEventWithoutLeavingThroughQt)
{
  SetPages(1);
  std::vector<std::string> ran;
  // Notes the handler before throwing, so the test can tell which handlers ran and that no other
  // followed.
  const auto fail = [&](const char* Name) {
    ran.push_back(Name);
    throw Exception(std::string(Name) + " failed");
  };
  Box.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { fail("down"); };
  Box.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { fail("up"); };
  Box.OnMouseMove = [&](TObject*, TShiftState, int, int) { fail("move"); };
  Box.OnClick = [&](TObject*) { fail("click"); };
  Box.OnDblClick = [&](TObject*) { fail("double"); };
  struct Case {
    // On release the click handler runs first, and its error ends the event, so "up" is not
    // expected in any case.
    QEvent::Type Type;
    const char* Ran;  // the handler that failed; the event ends with it
  } cases[] = {
      {QEvent::MouseButtonPress, "down"},
      {QEvent::MouseButtonRelease, "click"},
      {QEvent::MouseButtonDblClick, "double"},
      {QEvent::MouseMove, "move"},
  };
  // Paper images and the bare viewport receive their events separately, so each is put through the
  // same cases.
  for (QWidget* target : {static_cast<QWidget*>(Box.Images().at(0)), Box.viewport()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Ran);
      ran.clear();
      TestPrompts->Records.clear();
      QMouseEvent e(c.Type, QPointF(10, 20), target->mapToGlobal(QPointF(10, 20)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
      // An error that left through Qt's dispatch would reach only the application's last resort,
      // and the event would come back as not handled.
      EXPECT_TRUE(QApplication::sendEvent(target, &e));
      EXPECT_EQ(ran, std::vector<std::string>{c.Ran});
      ASSERT_EQ(TestPrompts->Records.size(), 1u);
      EXPECT_EQ(TestPrompts->Records[0].Kind, "error");
      EXPECT_EQ(TestPrompts->Records[0].Text, std::string(c.Ran) + " failed");
    }
  }
}

TEST_F(PreviewBox, PrintsItsPapersCollatedAndPageRangesOnTheirPapers)
{
  Box.SetPartition(2);
  SetPages(5);
  Box.SetFileName("/home/user/memo.txt");
  Box.PrintAll(2);
  // Five pages two to a paper make three papers, and two copies make six sheets. The page step
  // stands between sheets and not after the last, and the job takes the file name without its
  // directory.
  EXPECT_EQ(Printer.Steps, (std::vector<std::string>{"begin memo.txt", "draw 1", "page", "draw 2", "page", "draw 3",
                                                     "page", "draw 4", "page", "draw 5", "page", "draw 6", "end"}));
  std::vector<std::vector<int>> papers;
  for (const TSheet& s : Printer.Sheets) papers.push_back(FooterPages(s));
  EXPECT_EQ(papers, (std::vector<std::vector<int>>{{1, 2}, {3, 4}, {5}, {1, 2}, {3, 4}, {5}}));
  // One reading when the box was made, one for the layout after SetPartition and one for the text.
  EXPECT_EQ(Printer.DeviceReadings, 3);  // no new reading for the job

  // Pages 2 to 3: page 2 alone on the right of the first paper, page 3 alone on the second.
  Printer.Steps.clear();
  Printer.Sheets.clear();
  Box.PrintRange(2, 3, 1);
  papers.clear();
  for (const TSheet& s : Printer.Sheets) papers.push_back(FooterPages(s));
  EXPECT_EQ(papers, (std::vector<std::vector<int>>{{2}, {3}}));
  // Page 4 shares a paper with page 3 but lies outside the range, so its half stays blank.
  EXPECT_TRUE(RowsStarting(Printer.Sheets[1], "p4 ").empty());
  EXPECT_EQ(Box.PageCount(), 5);
}

TEST_F(PreviewBox, PrintingWithABadCountOrRangeDoesNothingAndTheCountAlwaysComesBack)
{
  Box.PrintAll(1);  // no pages yet
  SetPages(4);
  Box.PrintAll(0);
  Box.PrintAll(1001);
  Box.PrintRange(1, 5, 1);
  Box.PrintRange(3, 2, 1);
  Box.PrintRange(0, 2, 1);
  Box.PrintRange(1, 2, 0);
  // Not even a "begin" was recorded: counts and ranges are checked before a job is opened.
  EXPECT_TRUE(Printer.Steps.empty());

  // Makes the sink fail at the second of three papers, when the job is already open. The error has
  // to reach the caller, but only after the job has been aborted.
  Printer.FailAt = "draw 2";
  EXPECT_THROW(Box.PrintRange(1, 3, 1), EPrinter);
  EXPECT_EQ(Printer.Steps.back(), "abort");
  EXPECT_FALSE(Printer.Open);
  // The range ended at page 3, so a page count left at the end of the range would give 3 here and
  // make page 4 a range error below.
  EXPECT_EQ(Box.PageCount(), 4);
  EXPECT_EQ(Box.GetPageText(4).rfind("p4 r1", 0), 0u);
}

// The device differs from machine to machine, so only what holds for any of them is checked: a
// usable resolution, and a single page on one paper for three letters.
TEST(PreviewBoxPrinter, WithoutAPrinterGivenItUsesTheSystemsOrAPdfFile)
{
  TPreviewBox box;
  EXPECT_GT(box.Metrics().PrinterDpiY, 0);
  box.SetText("abc");
  EXPECT_EQ(box.PageCount(), 1);
  EXPECT_EQ(box.ImageCount(), 1);
}

}  // namespace
