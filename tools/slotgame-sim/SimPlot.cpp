// Cairo charts.
#include "tools/slotgame-sim/SimPlot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "tools/slotgame-sim/SimFigures.h"
#include "tools/slotgame-sim/SimReport.h"

namespace sim {

namespace {

// The plot area is what the margins leave: 1000 - 90 - 30 = 880 pixels wide and 600 - 60 - 110 =
// 430 high. Cairo's y grows downwards, so the x axis lies at y = 490 and larger values need
// smaller y. The deep bottom margin holds tick labels and the axis title.
constexpr int kWidth = 1000;
constexpr int kHeight = 600;
constexpr double kLeft = 90, kRight = 30, kTop = 60, kBottom = 110;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// The surface must stay declared before the context: members are built in order, and cr is created
// from surface. Cairo reports a failed creation through an object in an error state, not through
// null, so nothing is checked here and a bad surface shows up as a failed PNG write in save.
struct Canvas {
    Surface surface{cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)};
    Context cr{cairo_create(surface.get())};

    Canvas() {
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        cairo_select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    }

    // Draws s with its baseline at y. alignX is the share of the text's width that lies before the
    // anchor: 0 starts at x, 0.5 centres on it, 1 ends at it. The angle is in radians around the
    // anchor, and negative values turn the text anticlockwise, so -M_PI / 2 reads upwards. Save
    // and restore keep the font size, colour and rotation from leaking into the caller's drawing.
    void text(double x, double y, std::string const& s, double size, double alignX = 0.0, double angle = 0.0) {
        cairo_t* c = cr.get();
        cairo_save(c);
        cairo_set_font_size(c, size);
        cairo_text_extents_t e;
        cairo_text_extents(c, s.c_str(), &e);
        cairo_translate(c, x, y);
        cairo_rotate(c, angle);
        cairo_move_to(c, -e.width * alignX, 0);
        cairo_set_source_rgb(c, 0.1, 0.1, 0.1);
        cairo_show_text(c, s.c_str());
        cairo_restore(c);
    }

    // Unlike text, this leaves its colour and width set in the context, so callers set their own
    // before drawing further. It also strokes whatever path is pending, so it must not be called
    // while a path is being built.
    void line(double x0, double y0, double x1, double y1, double r, double g, double b, double width) {
        cairo_t* c = cr.get();
        cairo_set_source_rgb(c, r, g, b);
        cairo_set_line_width(c, width);
        cairo_move_to(c, x0, y0);
        cairo_line_to(c, x1, y1);
        cairo_stroke(c);
    }

    void frame() {
        line(kLeft, kTop, kLeft, kHeight - kBottom, 0.2, 0.2, 0.2, 1.5);
        line(kLeft, kHeight - kBottom, kWidth - kRight, kHeight - kBottom, 0.2, 0.2, 0.2, 1.5);
    }

    // On failure the reason goes into error; on success error is left as it was.
    bool save(std::string const& path, std::string& error) {
        cairo_surface_flush(surface.get());
        if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
            error = "cannot write " + path;
            return false;
        }
        return true;
    }
};

// %g keeps six significant digits and drops trailing zeros: 100000 stays "100000", 1000000 becomes
// "1e+06" and 0.00001 becomes "1e-05".
std::string label(double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", v);
    return t;
}

bool drawHistogram(std::string const& path, RunSums const& s, std::string& error) {
    Canvas cv;
    cairo_t* c = cv.cr.get();
    cv.text(kWidth / 2.0, 35, "Win per paid spin, in multiples of the total bet", 20, 0.5);
    cv.frame();
    double plotW = kWidth - kLeft - kRight;
    double plotH = kHeight - kTop - kBottom;
    // Shares on a log scale: the rare big wins must stay visible.
    double minLog = -7;
    double maxLog = 0;
    // Maps a share to a y on seven decades, 1e-7 at the bottom and 1 at the top. A share of 0.01
    // has log -2 and lands at 60 + 430 * 2 / 7, about 183. Smaller shares are clamped to the axis,
    // so their bars have no height.
    auto yOf = [&](double share) {
        double l = std::clamp(std::log10(share), minLog, maxLog);
        return kTop + plotH * (maxLog - l) / (maxLog - minLog);
    };
    for (int e = int(minLog); e <= int(maxLog); ++e) {
        double y = yOf(std::pow(10.0, e));
        cv.line(kLeft, y, kWidth - kRight, y, 0.88, 0.88, 0.88, 1);
        // Adding 2 to the exponent turns the share into a percentage: e = -7 is labelled "1e-05 %"
        // and e = 0 "100 %".
        cv.text(kLeft - 8, y + 4, label(std::pow(10.0, e + 2)) + " %", 12, 1.0);
    }
    double barW = plotW / kHistogramBins;
    for (int b = 0; b < kHistogramBins; ++b) {
        double share = s.rounds > 0 ? double(s.histogram[size_t(b)]) / double(s.rounds) : 0.0;
        double x = kLeft + barW * b;
        if (share > 0) {
            double y = yOf(share);
            // The first bin is grey and the others are blue. The colour is set for each bar
            // because the grid lines drawn earlier left theirs in the context.
            cairo_set_source_rgb(c, b == 0 ? 0.6 : 0.2, b == 0 ? 0.6 : 0.45, b == 0 ? 0.6 : 0.8);
            cairo_rectangle(c, x + 4, y, barW - 8, kHeight - kBottom - y);
            cairo_fill(c);
        }
        // The label ends under the middle of its bar and rises towards it at about 40 degrees, so
        // that neighbouring labels do not run into each other.
        cv.text(x + barW / 2, kHeight - kBottom + 14, histogramBinLabel(b), 11, 1.0, -0.7);
    }
    cv.text(kWidth / 2.0, kHeight - 12, "win / total bet", 14, 0.5);
    cv.text(22, kTop + plotH / 2, "share of paid spins", 14, 0.5, -M_PI / 2);
    return cv.save(path, error);
}

// Later drawing covers earlier drawing, so the order matters: the band first, then the decade
// lines, the final value's line, and the running value on top.
bool drawConvergence(std::string const& path, RunSums const& s, std::string& error) {
    Canvas cv;
    cv.text(kWidth / 2.0, 35, "Return to player over the run, with the 95 % band around the final value", 18, 0.5);
    cv.frame();
    ComponentFigures whole = componentFigures(s, s.total);
    double finalRtp = whole.rtp.ratio;
    double sd = whole.rtp.sdPerRound;
    std::vector<std::pair<double, double>> points; // (rounds, rtp)
    for (Checkpoint const& p : s.checkpoints) {
        // Both tests are needed: the rounds go through log10 for the x position, and the stake is
        // the divisor of the return.
        if (p.rounds > 0 && p.stake > 0) {
            points.push_back({double(p.rounds), double(static_cast<long double>(p.win) / static_cast<long double>(p.stake))});
        }
    }
    // Checkpoints may end before the run does. The closing point makes the curve reach the last
    // round at the final value, and gives a run without usable checkpoints one point.
    if (s.rounds > 0 && (points.empty() || points.back().first < double(s.rounds))) {
        points.push_back({double(s.rounds), finalRtp});
    }
    double plotW = kWidth - kLeft - kRight;
    double plotH = kHeight - kTop - kBottom;
    double xMin = points.empty() ? 1.0 : std::max(1.0, points.front().first);
    // The axis spans at least one decade, which keeps the divisor in xOf above zero: a lone point
    // at 500 gives an axis from 500 to 5000.
    double xMax = std::max(xMin * 10, double(std::max<uint64_t>(s.rounds, 1)));
    double spread = 0;
    for (auto const& p : points) {
        spread = std::max(spread, std::fabs(p.second - finalRtp));
    }
    // The y range is centred on the final value and fits the farthest point plus a tenth. A
    // largest deviation of 0.05 around 0.95 gives 0.895 to 1.005. The floor of 0.01 keeps the
    // range from collapsing when all points equal the final value.
    spread = std::max(spread, 0.01);
    double yMin = finalRtp - spread * 1.1;
    double yMax = finalRtp + spread * 1.1;
    auto xOf = [&](double n) { return kLeft + plotW * (std::log10(n) - std::log10(xMin)) / (std::log10(xMax) - std::log10(xMin)); };
    auto yOf = [&](double r) { return kTop + plotH * (yMax - r) / (yMax - yMin); };
    cairo_t* c = cv.cr.get();
    // The band the running value should stay in, narrowing as 1/sqrt(n).
    cairo_set_source_rgb(c, 0.85, 0.9, 1.0);
    int steps = 200;
    for (int i = 0; i <= steps; ++i) {
        // Steps grow by a constant factor, so they are evenly spaced on the log axis: from 1000 to
        // 100000, step 100 of 200 is at 10000.
        double n = xMin * std::pow(xMax / xMin, double(i) / steps);
        // The y range follows the points, not the band, so a wide early band is cut off at the
        // plot's edge here and at the lower edge below.
        double hi = std::min(yMax, finalRtp + kZ95 * sd / std::sqrt(n));
        if (i == 0) cairo_move_to(c, xOf(n), yOf(hi)); else cairo_line_to(c, xOf(n), yOf(hi));
    }
    // The lower edge runs back from right to left, so both edges form one closed outline that can
    // be filled.
    for (int i = steps; i >= 0; --i) {
        double n = xMin * std::pow(xMax / xMin, double(i) / steps);
        double lo = std::max(yMin, finalRtp - kZ95 * sd / std::sqrt(n));
        cairo_line_to(c, xOf(n), yOf(lo));
    }
    cairo_close_path(c);
    cairo_fill(c);
    // Starts at the power of ten at or below xMin and skips it if it lies left of the axis: with
    // xMin at 2500, 1000 is skipped and 10000 gets the first line.
    for (double decade = std::pow(10.0, std::floor(std::log10(xMin))); decade <= xMax; decade *= 10) {
        if (decade >= xMin) {
            cv.line(xOf(decade), kTop, xOf(decade), kHeight - kBottom, 0.88, 0.88, 0.88, 1);
            cv.text(xOf(decade), kHeight - kBottom + 20, label(decade), 12, 0.5);
        }
    }
    for (int i = 0; i <= 4; ++i) {
        double r = yMin + (yMax - yMin) * i / 4;
        // Rounds to hundredths of a percent: 0.95637 becomes 95.64 %.
        cv.text(kLeft - 8, yOf(r) + 4, label(std::round(r * 10000) / 100) + " %", 12, 1.0);
    }
    cv.line(kLeft, yOf(finalRtp), kWidth - kRight, yOf(finalRtp), 0.5, 0.5, 0.5, 1);
    cairo_set_source_rgb(c, 0.8, 0.2, 0.1);
    cairo_set_line_width(c, 2);
    for (size_t i = 0; i < points.size(); ++i) {
        double x = xOf(points[i].first);
        double y = yOf(std::clamp(points[i].second, yMin, yMax));
        if (i == 0) cairo_move_to(c, x, y); else cairo_line_to(c, x, y);
    }
    cairo_stroke(c);
    cv.text(kWidth / 2.0, kHeight - 40, "paid spins (log scale)", 14, 0.5);
    cv.text(22, kTop + plotH / 2, "RTP", 14, 0.5, -M_PI / 2);
    return cv.save(path, error);
}

bool drawLevels(std::string const& path, std::vector<LevelSeries> const& series, std::string& error) {
    Canvas cv;
    cairo_t* c = cv.cr.get();
    cv.text(kWidth / 2.0, 35, "Return to player by level, at each level's largest stake, with the 95 % band", 18, 0.5);
    cv.frame();
    double plotW = kWidth - kLeft - kRight;
    double plotH = kHeight - kTop - kBottom;
    int minLevel = 0, maxLevel = 0;
    double yMin = 0, yMax = 0;
    bool any = false;
    for (LevelSeries const& s : series) {
        for (LevelPoint const& p : s.points) {
            // The first point seeds the ranges; otherwise the initial zeros would stretch both
            // axes down to 0.
            if (!any) {
                minLevel = maxLevel = p.level;
                yMin = p.low;
                yMax = p.high;
                any = true;
            }
            minLevel = std::min(minLevel, p.level);
            maxLevel = std::max(maxLevel, p.level);
            yMin = std::min(yMin, p.low);
            yMax = std::max(yMax, p.high);
        }
    }
    if (!any) {
        error = "no level to plot";
        return false;
    }
    // Round the axis to whole steps of a pleasant size that include 100 %.
    yMin = std::min(yMin, 1.0);
    yMax = std::max(yMax, 1.0);
    // The minimum span keeps the argument of log10 above zero when all values coincide.
    double span = std::max(yMax - yMin, 0.01);
    double base = std::pow(10.0, std::floor(std::log10(span / 8)));
    double step = base;
    // Takes the first step that divides the span into at most eight parts. A span of 0.3 gives
    // base 0.01; 0.01 makes 30 parts, 0.02 makes 15, 0.05 makes 6, so the step is 0.05. The factor
    // 10 always meets the limit, since base * 10 exceeds span / 8.
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = base * m;
        if (span / step <= 8) {
            break;
        }
    }
    // Rounding outwards keeps every interval inside the plot: with step 0.05, 0.83 to 1.13 becomes
    // 0.80 to 1.15.
    yMin = std::floor(yMin / step) * step;
    yMax = std::ceil(yMax / step) * step;
    // Half a level of room on each side keeps the end points off the frame, and keeps the divisor
    // in xOf at 1 or more when there is a single level.
    double xLow = minLevel - 0.5, xHigh = maxLevel + 0.5;
    auto xOf = [&](double level) { return kLeft + plotW * (level - xLow) / (xHigh - xLow); };
    auto yOf = [&](double r) { return kTop + plotH * (yMax - r) / (yMax - yMin); };
    // The extra half step lets the top line be drawn even if repeated addition overshoots yMax
    // slightly.
    for (double r = yMin; r <= yMax + step / 2; r += step) {
        cv.line(kLeft, yOf(r), kWidth - kRight, yOf(r), 0.88, 0.88, 0.88, 1);
        cv.text(kLeft - 8, yOf(r) + 4, label(std::round(r * 1000) / 10) + " %", 12, 1.0);
    }
    cv.line(kLeft, yOf(1.0), kWidth - kRight, yOf(1.0), 0.45, 0.45, 0.45, 1.2);
    int levels = maxLevel - minLevel + 1;
    // Thins the ticks for long ranges. Levels 1 to 100 use every = 10, giving labels at 1, 10, 20
    // and so on to 100; the lowest level is labelled in any case.
    int every = levels <= 20 ? 1 : levels <= 50 ? 5 : levels <= 200 ? 10 : 50;
    for (int l = minLevel; l <= maxLevel; ++l) {
        if (l == minLevel || l % every == 0) {
            cv.line(xOf(l), kHeight - kBottom, xOf(l), kHeight - kBottom + 5, 0.2, 0.2, 0.2, 1);
            cv.text(xOf(l), kHeight - kBottom + 20, std::to_string(l), 12, 0.5);
        }
    }
    static double const kColours[][3] = {{0.8, 0.2, 0.1}, {0.1, 0.35, 0.8}, {0.1, 0.6, 0.3}};
    for (size_t k = 0; k < series.size(); ++k) {
        double const* rgb = kColours[k % 3];
        std::vector<LevelPoint> const& ps = series[k].points;
        // The band: a filled ribbon between the interval's ends.
        cairo_set_source_rgba(c, rgb[0], rgb[1], rgb[2], 0.18);
        for (size_t i = 0; i < ps.size(); ++i) {
            // A single level would give a ribbon without area, so it is drawn as a box 12 pixels
            // wide around the level.
            double x = ps.size() == 1 ? xOf(ps[i].level) - 6 : xOf(ps[i].level);
            if (i == 0) cairo_move_to(c, x, yOf(ps[i].high)); else cairo_line_to(c, x, yOf(ps[i].high));
        }
        if (ps.size() == 1) {
            cairo_line_to(c, xOf(ps[0].level) + 6, yOf(ps[0].high));
            cairo_line_to(c, xOf(ps[0].level) + 6, yOf(ps[0].low));
        }
        // The test comes before the decrement takes effect in the body, so the unsigned index runs
        // from size - 1 to 0 and an empty series is skipped.
        for (size_t i = ps.size(); i-- > 0;) {
            double x = ps.size() == 1 ? xOf(ps[i].level) - 6 : xOf(ps[i].level);
            cairo_line_to(c, x, yOf(ps[i].low));
        }
        cairo_close_path(c);
        cairo_fill(c);
        cairo_set_source_rgb(c, rgb[0], rgb[1], rgb[2]);
        cairo_set_line_width(c, 2);
        for (size_t i = 0; i < ps.size(); ++i) {
            if (i == 0) cairo_move_to(c, xOf(ps[i].level), yOf(ps[i].rtp)); else cairo_line_to(c, xOf(ps[i].level), yOf(ps[i].rtp));
        }
        cairo_stroke(c);
        for (LevelPoint const& p : ps) {
            // The stroke and each fill clear the path. Without that, cairo_arc would join the dot
            // to the previous point with a line.
            cairo_arc(c, xOf(p.level), yOf(p.rtp), 3, 0, 2 * M_PI);
            cairo_fill(c);
        }
        // An unnamed series gets no legend entry. Rows follow the series index, 22 pixels apart,
        // so the second sits at y = 100.
        if (!series[k].name.empty()) {
            double y = kTop + 18 + 22 * double(k);
            cv.line(kWidth - kRight - 260, y - 4, kWidth - kRight - 230, y - 4, rgb[0], rgb[1], rgb[2], 3);
            cv.text(kWidth - kRight - 222, y, series[k].name, 13);
        }
    }
    cv.text(kWidth / 2.0, kHeight - 40, "player level", 14, 0.5);
    cv.text(22, kTop + plotH / 2, "RTP", 14, 0.5, -M_PI / 2);
    return cv.save(path, error);
}

} // namespace

// Only looks and never creates, so it can be called before a long run as well as just before
// writing. The error_code overloads report file system errors without throwing.
std::string plotFolderProblem(std::string const& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path const path(folder);
    if (fs::exists(path, ec)) {
        return fs::is_directory(path, ec) ? std::string() : folder + " is not a folder";
    }
    fs::path parent = path.parent_path();
    // A bare name such as "charts" has an empty parent path, which stands for the current folder.
    if (parent.empty()) {
        parent = ".";
    }
    if (!fs::is_directory(parent, ec)) {
        return "cannot make the chart folder " + folder + ": the folder " + parent.string() +
               " does not exist (only the last folder of --plot is made)";
    }
    return {};
}

namespace {

bool makePlotFolder(std::string const& folder, std::string& error) {
    error = plotFolderProblem(folder);
    if (!error.empty()) {
        return false;
    }
    std::error_code ec;
    // For a folder that already exists this does nothing and leaves ec clear, so new and existing
    // folders take the same path.
    std::filesystem::create_directory(folder, ec);
    if (ec) {
        error = "cannot create " + folder + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

// path is set before drawing, so it names the intended file even when drawLevels fails; it is
// untouched if the folder cannot be used.
bool writeLevelsPlot(std::string const& folder, std::vector<LevelSeries> const& series, std::string& path,
                     std::string& error) {
    if (!makePlotFolder(folder, error)) {
        return false;
    }
    path = (std::filesystem::path(folder) / "rtp-by-level.png").string();
    bool ok = drawLevels(path, series, error);
    // Cairo's static data may be reset only when no Cairo object is alive; the Canvas is local to
    // drawLevels and is gone by now. Cairo goes before fontconfig because its font caches hold
    // fontconfig objects. The result is kept in ok so that this also runs after a failure.
    cairo_debug_reset_static_data();
    FcFini();
    return ok;
}

bool writePlots(std::string const& folder, RunSums const& sums, std::string& error) {
    if (!makePlotFolder(folder, error)) {
        return false;
    }
    std::filesystem::path dir(folder);
    // The second chart is drawn only if the first was written; if the second fails, the first file
    // stays in the folder.
    bool ok = drawHistogram((dir / "win-histogram.png").string(), sums, error) &&
              drawConvergence((dir / "rtp-convergence.png").string(), sums, error);
    // The charts are drawn once, at the end: let the font caches go with them.
    cairo_debug_reset_static_data();
    FcFini();
    return ok;
}

} // namespace sim
