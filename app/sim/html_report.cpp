/*
 * Turns the JSON summary of a run into one HTML string, and can write that string to disk.
 * BuildHtmlReport looks at the top-level "mode" field: "game" hands the summary to BuildGameHtml,
 * and other summaries get the slot-math page built in place. Both pages collect Row, Bar and
 * Series values, pass them to Table, BarChart and LineChart, and append the returned markup in
 * reading order. Absent fields fall back to 0, blank text or an empty group, so a partial summary
 * still gives a page. Nothing is kept between calls. WriteHtmlReport builds the page itself, so a
 * caller needs only the summary and a file name.
 */
#include "html_report.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Walks the text once, so the ampersand of an entity it has just added is not escaped again: a<b &
// c becomes a&lt;b &amp; c. The single quote is left as it is, which is why attributes filled from
// here must use double quotes. Bytes of multi-byte UTF-8 characters pass through unchanged.
std::string Escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Fixed-point text with the given number of decimals, so 0.123456 gives 0.1235 by default. NaN and
// infinity become a dash, which keeps "nan" and "inf" out of table cells and SVG coordinates.
std::string Num(double v, int decimals = 4) {
  if (!std::isfinite(v)) return "–";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// A missing key and a value that is not a number both give the fallback. This is more lenient than
// the library's value(), which throws when the key exists with an incompatible type.
double Get(const Json& j, const char* key, double fallback = 0) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// The constructor lets callers append a bar from a brace list of two or three items, with the note
// left blank when it is not given.
struct Bar {
  Bar(std::string l, double v, std::string n = "") : label(std::move(l)), value(v), note(std::move(n)) {}
  std::string label;
  double value = 0;
  std::string note;  // shown in the bar's tooltip
};

// A vertical bar chart. With `logScale` the axis runs over powers of ten from
// the smallest positive value; zero bars are drawn as a hairline.
std::string BarChart(const std::string& id, const std::string& title, const std::string& unit,
                     const std::vector<Bar>& bars, bool logScale, const std::string& colour) {
  // Sizes are in viewBox units; the style sheet stretches the drawing to the page width. The left
  // margin holds the axis numbers and the bottom one the bar labels, which leaves a plot of 640 by
  // 208.
  const double W = 720, H = 300, left = 64, right = 16, top = 28, bottom = 64;
  const double plotW = W - left - right, plotH = H - top - bottom;
  double maxV = 0, minPos = 0;
  // Finds the tallest bar and the smallest positive one in one pass. minPos == 0 means that no
  // positive value has been met yet; zeros are passed over because they have no logarithm.
  for (const auto& b : bars) {
    maxV = std::max(maxV, b.value);
    if (b.value > 0 && (minPos == 0 || b.value < minPos)) minPos = b.value;
  }
  // The linear axis starts at 0 and ends 10 % above the tallest bar. With no positive bar it ends
  // at 1, so the division by hi in y() stays defined.
  double lo = 0, hi = maxV > 0 ? maxV * 1.1 : 1;
  if (logScale) {
    // On a log axis lo and hi are exponents, widened to whole powers of ten: values 0.003 and 40
    // give -3 and 2, an axis from 0.001 to 100. Without a positive bar it runs from 1e-6 to 1.
    lo = minPos > 0 ? std::floor(std::log10(minPos)) : -6;
    hi = maxV > 0 ? std::ceil(std::log10(maxV)) : 0;
    // When all positive bars equal one exact power of ten, floor and ceil agree. One more decade
    // keeps hi - lo from being zero in y().
    if (hi <= lo) hi = lo + 1;
  }
  // Maps a value to an SVG height, where y grows downwards, so share 1 is the top of the plot and
  // 0 its base. On a linear axis with hi = 2, the value 1 has share 0.5 and lands at 28 + 208 *
  // 0.5 = 132. The clamp keeps the result inside the plot.
  auto y = [&](double v) {
    double share;
    if (logScale)
      share = v > 0 ? (std::log10(v) - lo) / (hi - lo) : 0;
    else
      share = v / hi;
    return top + plotH * (1 - std::clamp(share, 0.0, 1.0));
  };
  std::string s;
  s += "<figure class=\"chart\" id=\"" + Escape(id) + "\" data-bars=\"" + std::to_string(bars.size()) + "\">\n";
  s += "<figcaption>" + Escape(title) + "</figcaption>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Num(W, 0) + " " + Num(H, 0) +
       "\" role=\"img\" aria-label=\"" + Escape(title) + "\">\n";
  // Grid and axis labels.
  const int ticks = logScale ? static_cast<int>(hi - lo) : 4;
  // Both ends are included: a log axis from -3 to 2 has 5 ticks and therefore 6 lines, one per
  // power of ten, and a linear axis has 5 lines at quarters of hi.
  for (int i = 0; i <= ticks; ++i) {
    double v = logScale ? std::pow(10.0, lo + i) : hi * i / ticks;
    double yy = y(v);
    s += "<line class=\"grid\" x1=\"" + Num(left, 1) + "\" x2=\"" + Num(W - right, 1) + "\" y1=\"" + Num(yy, 1) +
         "\" y2=\"" + Num(yy, 1) + "\"/>";
    // Powers of ten from 1 upwards are written out, and smaller ones as 1e-3, since Num with no
    // decimals would print them as 0. Linear labels get fewer decimals the larger the value: none
    // from 100, two from 1, four below that.
    std::string label = logScale ? (lo + i >= 0 ? Num(v, 0) : "1e" + std::to_string(static_cast<int>(lo + i)))
                                 : Num(v, v >= 100 ? 0 : v >= 1 ? 2 : 4);
    s += "<text class=\"axis\" x=\"" + Num(left - 6, 1) + "\" y=\"" + Num(yy + 4, 1) + "\" text-anchor=\"end\">" +
         Escape(label) + "</text>\n";
  }
  s += "<text class=\"axis\" x=\"12\" y=\"" + Num(top - 10, 1) + "\">" + Escape(unit) + "</text>\n";
  // The bars share the plot width equally. Ten bars get slots of 64, each with a bar 44.8 wide and
  // 9.6 free on either side. The empty case avoids a division by zero.
  const double slot = bars.empty() ? plotW : plotW / static_cast<double>(bars.size());
  for (size_t i = 0; i < bars.size(); ++i) {
    const auto& b = bars[i];
    double x = left + slot * static_cast<double>(i) + slot * 0.15;
    // A bar is at least one unit high, so a tiny value stays visible. For a zero bar yy is the
    // base of the plot, and the next line lifts it by one so that the hairline stands on the base
    // instead of below it.
    double yy = y(b.value), h = std::max(1.0, top + plotH - yy);
    if (b.value <= 0) yy = top + plotH - 1;
    // The colour goes into the attribute unescaped, so callers pass fixed literals. data-value
    // carries 8 decimals where the tooltip shows 6.
    s += "<rect class=\"bar\" fill=\"" + colour + "\" x=\"" + Num(x, 1) + "\" y=\"" + Num(yy, 1) + "\" width=\"" +
         Num(slot * 0.7, 1) + "\" height=\"" + Num(h, 1) + "\" data-value=\"" + Num(b.value, 8) + "\"><title>" +
         Escape(b.label + ": " + Num(b.value, 6) + (b.note.empty() ? "" : " (" + b.note + ")")) + "</title></rect>";
    s += "<text class=\"label\" x=\"" + Num(x + slot * 0.35, 1) + "\" y=\"" + Num(top + plotH + 16, 1) +
         "\" text-anchor=\"middle\">" + Escape(b.label) + "</text>\n";
  }
  s += "<line class=\"axisline\" x1=\"" + Num(left, 1) + "\" x2=\"" + Num(W - right, 1) + "\" y1=\"" +
       Num(top + plotH, 1) + "\" y2=\"" + Num(top + plotH, 1) + "\"/>\n";
  s += "</svg>\n</figure>\n";
  return s;
}

// A 95 % interval of a rate of `count` events in `n` trials (normal
// approximation of the binomial; wide enough for these run sizes).
std::pair<double, double> RateInterval(double count, double n, double scale) {
  // Without trials there is no rate; the interval collapses to 0 and 0 instead of dividing by
  // zero.
  if (n <= 0) return {0, 0};
  double p = count / n;
  // Example: 50 events in 1,000 trials give p = 0.05 and a standard error of about 0.0069, so the
  // interval is about 0.0365 to 0.0635 at scale 1. The inner max keeps the root defined when the
  // count exceeds the trials.
  double se = std::sqrt(std::max(0.0, p * (1 - p)) / n);
  // The scale is applied last, so the same binomial sum serves plain shares (1) and rates per 100
  // spins (100).
  return {std::max(0.0, p - 1.96 * se) * scale, (p + 1.96 * se) * scale};
}

// The cells hold finished but unescaped text. Table escapes all four, so callers must not put
// markup or already escaped text in them.
struct Row {
  std::string name, value, interval, note;
};

// Rows appear in the order given. An empty list still yields the heading row, and a figure without
// an interval passes an empty string to leave that cell blank.
std::string Table(const std::vector<Row>& rows) {
  std::string s = "<table class=\"figures\">\n<tr><th>Figure</th><th>Value</th><th>95 % interval</th><th></th></tr>\n";
  for (const auto& r : rows)
    s += "<tr><td>" + Escape(r.name) + "</td><td class=\"num\">" + Escape(r.value) + "</td><td class=\"num\">" +
         Escape(r.interval) + "</td><td class=\"note\">" + Escape(r.note) + "</td></tr>\n";
  return s + "</table>\n";
}

// Line chart: several series over the same x values (e.g. percentiles of
// a balance over a journey).
struct Series {
  // values[i] belongs to the i-th x value handed to LineChart. The colour is written into the
  // markup unescaped, like that of BarChart.
  std::string name, colour;
  std::vector<double> values;
};

std::string LineChart(const std::string& id, const std::string& title, const std::string& xUnit,
                      const std::string& yUnit, const std::vector<double>& xs, const std::vector<Series>& series) {
  // The wide right margin holds the legend, and the left one has room for large gold numbers. The
  // plot itself is 526 by 244.
  const double W = 720, H = 320, left = 84, right = 110, top = 28, bottom = 48;
  const double plotW = W - left - right, plotH = H - top - bottom;
  // Starting all three at 0 keeps zero on both axes. minY drops below it only when a series has
  // negative values.
  double maxX = 0, maxY = 0, minY = 0;
  for (double x : xs) maxX = std::max(maxX, x);
  for (const auto& se : series)
    for (double v : se.values) {
      maxY = std::max(maxY, v);
      minY = std::min(minY, v);
    }
  // Empty or all-zero input would make the divisors in px and py zero, so each axis gets a length
  // of at least 1.
  if (maxX <= 0) maxX = 1;
  if (maxY <= minY) maxY = minY + 1;
  // Leaves 5 % of room above the highest line. With values from 0 to 1,000 the axis ends at 1,050,
  // and py(500) is 28 + 244 * (1 - 500 / 1050), about 155.8.
  maxY *= 1.05;
  auto px = [&](double x) { return left + plotW * x / maxX; };
  auto py = [&](double v) { return top + plotH * (1 - (v - minY) / (maxY - minY)); };
  size_t points = 0;
  for (const auto& se : series) points += se.values.size();
  std::string s;
  s += "<figure class=\"chart\" id=\"" + Escape(id) + "\" data-points=\"" + std::to_string(points) + "\">\n";
  s += "<figcaption>" + Escape(title) + "</figcaption>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Num(W, 0) + " " + Num(H, 0) +
       "\" role=\"img\" aria-label=\"" + Escape(title) + "\">\n";
  // One loop draws the grid lines with their labels and also the x labels, because both axes are
  // divided into the same four quarters.
  for (int i = 0; i <= 4; ++i) {
    double v = minY + (maxY - minY) * i / 4, yy = py(v);
    s += "<line class=\"grid\" x1=\"" + Num(left, 1) + "\" x2=\"" + Num(W - right, 1) + "\" y1=\"" + Num(yy, 1) +
         "\" y2=\"" + Num(yy, 1) + "\"/><text class=\"axis\" x=\"" + Num(left - 6, 1) + "\" y=\"" + Num(yy + 4, 1) +
         "\" text-anchor=\"end\">" + Num(v, 0) + "</text>\n";
    double x = maxX * i / 4;
    s += "<text class=\"axis\" x=\"" + Num(px(x), 1) + "\" y=\"" + Num(top + plotH + 16, 1) +
         "\" text-anchor=\"middle\">" + Num(x, 0) + "</text>\n";
  }
  s += "<text class=\"axis\" x=\"12\" y=\"" + Num(top - 10, 1) + "\">" + Escape(yUnit) + "</text>\n";
  s += "<text class=\"axis\" x=\"" + Num(left + plotW / 2, 1) + "\" y=\"" + Num(H - 8, 1) +
       "\" text-anchor=\"middle\">" + Escape(xUnit) + "</text>\n";
  // The legend grows downwards by 18 units per series, in the order of the list, so the caller's
  // order decides how it reads.
  double legendY = top + 10;
  for (const auto& se : series) {
    std::string pts;
    // Stops at the shorter of the two lists, so a series longer than xs does not read past its
    // end.
    for (size_t i = 0; i < se.values.size() && i < xs.size(); ++i)
      pts += Num(px(xs[i]), 1) + "," + Num(py(se.values[i]), 1) + " ";
    s += "<polyline class=\"series\" fill=\"none\" stroke-width=\"2.5\" stroke=\"" + se.colour + "\" points=\"" + pts +
         "\" data-series=\"" + Escape(se.name) + "\"><title>" + Escape(se.name) + "</title></polyline>\n";
    s += "<line x1=\"" + Num(W - right + 10, 1) + "\" x2=\"" + Num(W - right + 34, 1) + "\" y1=\"" + Num(legendY, 1) +
         "\" y2=\"" + Num(legendY, 1) + "\" stroke=\"" + se.colour + "\" stroke-width=\"3\"/><text class=\"label\" x=\"" +
         Num(W - right + 40, 1) + "\" y=\"" + Num(legendY + 4, 1) + "\">" + Escape(se.name) + "</text>\n";
    legendY += 18;
  }
  s += "<line class=\"axisline\" x1=\"" + Num(left, 1) + "\" x2=\"" + Num(W - right, 1) + "\" y1=\"" +
       Num(top + plotH, 1) + "\" y2=\"" + Num(top + plotH, 1) + "\"/>\n</svg>\n</figure>\n";
  return s;
}

// The styles are embedded so that the page needs no second file. The class names must match those
// written by Table, BarChart and LineChart. Only the whole-game page uses this constant:
// BuildHtmlReport writes the same rules out itself, so a change of look has to be made in both
// places.
const char* kStyle =
    "<style>\n"
    "body{font-family:'Noto Sans',system-ui,sans-serif;margin:24px auto;max-width:980px;color:#1d1530;background:#faf7ff}\n"
    "h1{color:#4b2a86;margin-bottom:4px}h2{color:#4b2a86;border-bottom:2px solid #e4d8fb;padding-bottom:4px;margin-top:32px}\n"
    ".run{color:#6a5a8a;font-size:13px}table.figures{border-collapse:collapse;width:100%}\n"
    "table.figures td,table.figures th{padding:6px 10px;border-bottom:1px solid #e7e0f3;text-align:left}\n"
    "td.num{font-variant-numeric:tabular-nums;white-space:nowrap}td.note{color:#6a5a8a;font-size:13px}\n"
    "figure.chart{margin:20px 0;background:#fff;border:1px solid #e4d8fb;border-radius:10px;padding:8px}\n"
    "figcaption{font-weight:600;margin:4px 8px}svg{width:100%;height:auto}\n"
    ".grid{stroke:#eee8f7}.axisline{stroke:#8c7bb0}.axis,.label{font-size:11px;fill:#5a4a7a}\n"
    "</style>\n";

// The page of a whole-game bot run.
std::string BuildGameHtml(const Json& j) {
  const Json run = j.value("run", Json::object());
  std::string runText;
  // dump() gives the JSON form, so strings keep their quotes, which Escape turns into entities.
  // The joined text is therefore already escaped and goes into the page as it is.
  for (const auto& [k, v] : run.items()) runText += Escape(k) + " = " + Escape(v.dump()) + " · ";
  if (runText.size() >= 5) runText.resize(runText.size() - 5);
  const double players = Get(j, "players");
  std::vector<Row> rows;
  rows.push_back({"Return per bet (all sources)", Num(Get(j, "return_per_bet")), "", "gold credited per gold staked"});
  rows.push_back({"Return per bet from play", Num(Get(j, "play_return_per_bet")), "",
                  "without the newcomer gift and the top-ups (with them a journey returns at least 1 by construction)"});
  // A summary without this group gives an empty object, and the reads below then yield their zero
  // defaults.
  const Json top = j.value("first_top_up", Json::object());
  // The trials are players, not spins: the interval is for the share of journeys that met the
  // dialog.
  auto share = RateInterval(top.value("players", 0.0), players, 1);
  rows.push_back({"Players meeting the top-up dialog", Num(top.value("share_of_players", 0.0), 3),
                  Num(share.first, 3) + " – " + Num(share.second, 3),
                  "after " + Num(top.value("avg_spins", 0.0), 1) + " paid spins, " +
                      Num(top.value("avg_minutes", 0.0), 1) + " min on average"});
  rows.push_back({"Levels per hour", Num(Get(j, "levels_per_hour"), 2), "", ""});
  rows.push_back({"Money per hour", "$" + Num(Get(j, "money_per_hour"), 2), "", ""});
  rows.push_back({"Ads per hour", Num(Get(j, "ads_per_hour"), 2), "", ""});
  rows.push_back({"Dialogs per hour", Num(Get(j, "dialogs_per_hour"), 2), "", ""});
  rows.push_back({"Play time", Num(Get(j, "play_hours"), 2) + " h", "",
                  Num(Get(j, "minutes_per_100_spins"), 1) + " min per 100 paid spins"});
  // Read once here and used twice, for the table rows below and for the step chart at the end of
  // the page.
  const Json cash = j.value("cashout_cheapest_offer", Json::object());
  for (const auto& st : cash.value("steps", Json::array())) {
    // Each step is measured against all players of the run, not against those who reached the step
    // before it.
    auto sh = RateInterval(st.value("players", 0.0), players, 1);
    rows.push_back({"Cash-out $" + Num(cash.value("amount", 0.0), 0) + " press " + std::to_string(st.value("press", 0)) +
                        " (" + st.value("needs", std::string()) + ")",
                    Num(st.value("share_of_players", 0.0), 3) + " of players", Num(sh.first, 3) + " – " + Num(sh.second, 3),
                    "after " + Num(st.value("avg_spins", 0.0), 1) + " paid spins, " + Num(st.value("avg_hours", 0.0), 2) +
                        " h"});
  }
  rows.push_back({"Speed", Num(Get(j, "spins_per_second_per_thread"), 0) + " paid spins/s per thread", "",
                  Num(Get(j, "seconds"), 2) + " s on " + Num(Get(j, "threads"), 0) + " thread(s)"});

  std::string s = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                  "<title>Eggline whole-game par sheet</title>\n";
  s += kStyle;
  s += "</head>\n<body>\n<h1>Eggline whole-game par sheet</h1>\n<p class=\"run\">" + runText + "</p>\n";
  s += "<p>" + Num(players, 0) + " players, " + Num(Get(j, "paid_spins"), 0) +
       " paid spins through the real game headless.</p>\n";
  // Only summaries that carry targets get this section. The table is collected in its own string
  // because the sentence with the number of misses stands above it and is known only after the
  // loop.
  if (j.contains("targets")) {
    int missed = 0;
    std::string t = "<table class=\"figures\">\n<tr><th>Target</th><th>Interval</th><th>Measured</th><th></th></tr>\n";
    for (const auto& r : j["targets"]) {
      // A target without a "met" field counts as missed.
      const bool met = r.value("met", false);
      missed += met ? 0 : 1;
      t += "<tr><td>" + Escape(r.value("target", std::string())) + "</td><td class=\"num\">" +
           Escape(r.value("interval", std::string())) + "</td><td class=\"num\">" + Escape(r.value("value", std::string())) +
           "</td><td class=\"note\">" + (met ? "met" : "<b>missed</b>") + "</td></tr>\n";
    }
    s += "<h2>Balance targets</h2>\n";
    if (j.contains("par_sheet_sample")) s += "<p>" + Escape(j["par_sheet_sample"].get<std::string>()) + "</p>\n";
    s += "<p>" +
         (missed ? std::to_string(missed) + " target(s) missed." : std::string("Every target met.")) + "</p>\n" + t +
         "</table>\n";
  }
  s += "<h2>Figures</h2>\n" + Table(rows);
  if (j.contains("milestones")) {
    std::vector<Row> ms;
    // A milestone figure may be absent or null; both arrive here as a non-number and are shown as
    // "not met" rather than as 0.
    auto txt = [](const Json& v, int d) { return v.is_number() ? Num(v.get<double>(), d) : std::string("not met"); };
    for (const auto& [name, m] : j["milestones"].items())
      ms.push_back({name, "median " + txt(m.value("median_spins", Json()), 0) + " paid spins",
                    "P10 " + txt(m.value("p10_spins", Json()), 0) + " – P90 " + txt(m.value("p90_spins", Json()), 0),
                    Num(100 * m.value("share_met", 0.0), 1) + " % of players met it; median " +
                        txt(m.value("median_hours", Json()), 2) + " h"});
    s += "<h2>Milestones of a journey</h2>\n<p>Per player the paid spins until the milestone was first met "
         "(the interval column holds the players' P10 and P90, not a confidence interval).</p>\n" +
         Table(ms);
  }
  // An empty list is skipped too, so no heading stands above an empty table.
  if (j.contains("bet_runs") && !j["bet_runs"].empty()) {
    std::vector<Row> br;
    for (const auto& b : j["bet_runs"])
      br.push_back({"bet index " + std::to_string(b.value("bet_index", 0)), Num(b.value("play_return_per_bet", 0.0), 4), "",
                    Num(b.value("players", 0.0), 0) + " players, " + Num(b.value("paid_spins", 0.0), 0) + " paid spins"});
    s += "<h2>Gold return from play at the other bet indexes</h2>\n" + Table(br);
  }
  if (j.contains("line_math")) {
    const Json& m = j["line_math"];
    std::vector<Row> lm;
    // Numbers are shown with four decimals, and other values in their JSON form, so the table
    // follows whatever keys the summary holds.
    for (const auto& [k, v] : m.items())
      lm.push_back({k, v.is_number() ? Num(v.get<double>(), 4) : v.dump(), "", ""});
    s += "<h2>Line math (math simulator)</h2>\n" + Table(lm);
  }
  s += "<h2>Charts</h2>\n";
  // The x values and the three percentile lists are parallel arrays, matched by index in
  // LineChart.
  const Json curve = j.value("gold_curve", Json::object());
  std::vector<double> xs;
  for (const auto& x : curve.value("spins", Json::array())) xs.push_back(x.get<double>());
  // Higher percentiles come first, so the legend lists the lines in the order they lie in the
  // chart from top to bottom.
  std::vector<Series> series{{"P90", "#2f9e6e", {}}, {"P50", "#7b4fd0", {}}, {"P10", "#d04f7b", {}}};
  for (auto& se : series) {
    std::string key = se.name == "P90" ? "p90" : se.name == "P50" ? "p50" : "p10";
    for (const auto& v : curve.value(key, Json::array())) se.values.push_back(v.get<double>());
  }
  s += LineChart("gold-curve", "Gold balance over a journey (P10 / P50 / P90 of players)", "paid spins", "gold", xs,
                 series);
  // One chart per bet entry. The bet index is part of the element id, which keeps the ids of
  // charts for different indexes apart.
  for (const auto& b : j.value("per_bet", Json::array())) {
    std::vector<Bar> split;
    const Json bySource = b.value("return_by_source", Json::object());
    for (const auto& [src, v] : bySource.items()) split.push_back({src, v.get<double>()});
    const std::string idx = std::to_string(b.value("bet_index", 0));
    s += BarChart("return-split-" + idx,
                  "Return per bet by source, bet index " + idx + " (bet " + Num(b.value("bet", 0.0), 0) + ", " +
                      Num(b.value("return_per_bet", 0.0), 4) + " in all)",
                  "per bet", split, false, "#e0a21b");
  }
  std::vector<Bar> ads;
  const Json adsJson = j.value("ads_by_feature", Json::object());
  for (const auto& [k, v] : adsJson.items()) ads.push_back({k, v.value("per_hour", 0.0)});
  s += BarChart("ads-per-feature", "Ads watched per hour, by feature", "per hour", ads, false, "#3b82c4");
  std::vector<Bar> dialogs;
  const Json dialogsJson = j.value("dialogs_by_name", Json::object());
  for (const auto& [k, v] : dialogsJson.items())
    dialogs.push_back({k, v.value("per_hour", 0.0)});
  // The log axis keeps rare dialogs visible beside frequent ones.
  s += BarChart("dialogs-per-hour", "Dialogs shown per hour", "per hour", dialogs, true, "#2f9e6e");
  std::vector<Bar> steps;
  for (const auto& st : cash.value("steps", Json::array()))
    steps.push_back({"press " + std::to_string(st.value("press", 0)), st.value("avg_spins", 0.0),
                     Num(st.value("avg_hours", 0.0), 2) + " h, " + Num(st.value("players", 0.0), 0) + " players"});
  s += BarChart("cashout-steps", "Paid spins until each cash-out press of the cheapest offer", "paid spins", steps,
                false, "#d04f7b");
  s += "</body>\n</html>\n";
  return s;
}

}  // namespace

std::string BuildHtmlReport(const Json& j) {
  // This is the summary's own "mode" field, not the one inside "run". Without it the summary is
  // taken as a slot-math run.
  if (j.value("mode", std::string()) == "game") return BuildGameHtml(j);
  const double spins = Get(j, "spins");
  const double bet = Get(j, "bet");
  const Json run = j.value("run", Json::object());
  const Json totals = j.value("totals", Json::object());
  std::vector<Row> rows;
  auto ci = [](double lo, double hi, int d) { return Num(lo, d) + " – " + Num(hi, d); };
  // The two-element default lets the indexing below work when the interval is absent.
  Json rtpCi = j.value("rtp_line_ci95", Json::array({0, 0}));
  rows.push_back({"Line RTP", Num(Get(j, "rtp_line")), ci(rtpCi[0].get<double>(), rtpCi[1].get<double>(), 4),
                  "SE " + Num(Get(j, "rtp_line_se"))});
  rows.push_back({"  base game", Num(Get(j, "rtp_base")), "", ""});
  rows.push_back({"  free spins", Num(Get(j, "rtp_free")), "", ""});
  // RateInterval takes event counts, so the count is recovered from the rate: a hit rate of 0.25
  // over 1,000 spins gives 250.
  auto hr = RateInterval(Get(j, "hit_rate") * spins, spins, 1);
  rows.push_back({"Hit rate", Num(Get(j, "hit_rate")), ci(hr.first, hr.second, 4), "share of paid spins with a line win"});
  rows.push_back({"Volatility", Num(Get(j, "volatility_sd_bets"), 2) + " bets SD", "",
                  "index " + Num(Get(j, "volatility_index"), 2)});
  rows.push_back({"Max win", Num(Get(j, "max_win_bets"), 1) + " bets", "", ""});
  // The interval is computed for the trigger rate and then inverted, which swaps its ends: rates
  // of 0.008 to 0.0125 become every 80.0 to 125.0 spins. A lower rate of 0 is shown as infinity,
  // and without triggers the cell stays blank.
  auto ft = RateInterval(Get(j, "free_trigger_rate") * spins, spins, 1);
  rows.push_back({"Free spins every", Num(Get(j, "free_trigger_every"), 1) + " spins",
                  ft.second > 0 ? Num(1 / ft.second, 1) + " – " + (ft.first > 0 ? Num(1 / ft.first, 1) : "∞") : "",
                  Num(Get(j, "free_spins_per_trigger"), 2) + " spins each, " + Num(Get(j, "free_avg_win_bets"), 2) +
                      " bets average"});
  // Turns the rate per 100 back into a count for RateInterval; the scale of 100 then returns the
  // interval to the unit of the figure.
  const double bingos = Get(j, "bingo_per_100") * spins / 100;
  auto bi = RateInterval(bingos, spins, 100);
  rows.push_back({"Bingos per 100 spins", Num(Get(j, "bingo_per_100"), 2), ci(bi.first, bi.second, 2),
                  Num(Get(j, "bingo_lines_per_bingo"), 2) + " lines each"});
  const double bonus = Get(j, "bonus_per_100") * spins / 100;
  // Bingos are the trials here, because the figure is the share of bingos that led to a bonus
  // game.
  auto bo = RateInterval(bonus, bingos, 1);
  rows.push_back({"Bonus share of bingos", Num(Get(j, "bonus_share_of_bingos"), 4), ci(bo.first, bo.second, 4),
                  Num(Get(j, "bonus_per_100"), 2) + " per 100 spins"});
  rows.push_back({"Eggs per spin", Num(Get(j, "eggs_per_spin"), 3), "", ""});
  rows.push_back({"Money per 1,000 spins", "$" + Num(Get(j, "money_per_1000"), 2), "", ""});
  rows.push_back({"Speed", Num(Get(j, "spins_per_second"), 0) + " paid spins/s", "", Num(Get(j, "seconds"), 2) + " s"});

  // Win-size histogram (share of paid spins per bucket, log scale).
  std::vector<Bar> hist;
  const Json histJson = j.value("win_histogram", Json::array());
  for (const auto& h : histJson)
    hist.push_back({h.value("bets", std::string()), h.value("share", 0.0),
                    std::to_string(h.value("spins", uint64_t{0})) + " spins"});
  // Gold returned per bet, by source.
  std::vector<Bar> split;
  split.push_back({"base lines", Get(j, "rtp_base")});
  split.push_back({"free spins", Get(j, "rtp_free")});
  // The gold of bingos and bonus games is taken from the raw totals and divided by the total
  // stake. Without a stake or totals the chart shows just the two line-win bars.
  const double totalBet = Get(j, "total_bet");
  if (totalBet > 0 && totals.is_object()) {
    split.push_back({"bingo gold", totals.value("bingoGold", 0.0) / totalBet});
    split.push_back({"bonus gold", totals.value("bonusGold", 0.0) / totalBet});
  }
  // Trigger rates per 1,000 paid spins.
  std::vector<Bar> triggers;
  // Brings different units to one: rates per spin are multiplied by 1,000 and rates per 100 by 10,
  // so 2.5 bingos per 100 spins become 25.
  triggers.push_back({"free spins", 1000 * Get(j, "free_trigger_rate")});
  triggers.push_back({"bingo", 10 * Get(j, "bingo_per_100")});
  triggers.push_back({"bonus game", 10 * Get(j, "bonus_per_100")});
  // The four names are picked explicitly because the jackpots object also holds a money amount,
  // which is not a trigger count.
  if (const auto jp = j.find("jackpots"); jp != j.end() && spins > 0)
    for (const char* name : {"grand", "major", "minor", "mini"})
      triggers.push_back({name, 1000 * jp->value(name, 0.0) / spins});
  // Line RTP over each player's journey.
  std::vector<Bar> phases;
  const Json phaseJson = j.value("rtp_line_by_journey_phase", Json::object());
  for (const auto& [name, p] : phaseJson.items())
    phases.push_back({"spins " + name, p.value("rtp_line", 0.0), Num(p.value("spins", 0.0), 0) + " spins"});
  // Egg prizes by kind.
  std::vector<Bar> eggs;
  const Json eggJson = j.value("egg_prizes", Json::object());
  for (const auto& [name, e] : eggJson.items())
    eggs.push_back({name, e.value("count", 0.0), "total " + Num(e.value("amount", 0.0), 2)});

  std::string runText;
  for (const auto& [k, v] : run.items()) runText += Escape(k) + " = " + Escape(v.dump()) + " · ";
  if (runText.size() >= 5) runText.resize(runText.size() - 5);

  std::string s;
  s += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Eggline par sheet</title>\n";
  s += "<style>\n"
       "body{font-family:'Noto Sans',system-ui,sans-serif;margin:24px auto;max-width:980px;color:#1d1530;background:#faf7ff}\n"
       "h1{color:#4b2a86;margin-bottom:4px}h2{color:#4b2a86;border-bottom:2px solid #e4d8fb;padding-bottom:4px;margin-top:32px}\n"
       ".run{color:#6a5a8a;font-size:13px}table.figures{border-collapse:collapse;width:100%}\n"
       "table.figures td,table.figures th{padding:6px 10px;border-bottom:1px solid #e7e0f3;text-align:left}\n"
       "td.num{font-variant-numeric:tabular-nums;white-space:nowrap}td.note{color:#6a5a8a;font-size:13px}\n"
       "figure.chart{margin:20px 0;background:#fff;border:1px solid #e4d8fb;border-radius:10px;padding:8px}\n"
       "figcaption{font-weight:600;margin:4px 8px}svg{width:100%;height:auto}\n"
       ".grid{stroke:#eee8f7}.axisline{stroke:#8c7bb0}.axis,.label{font-size:11px;fill:#5a4a7a}\n"
       "</style>\n</head>\n<body>\n";
  s += "<h1>Eggline par sheet</h1>\n<p class=\"run\">" + runText + "</p>\n";
  s += "<p>" + Num(spins, 0) + " paid spins (" + Num(Get(j, "free_spins"), 0) + " free spins on top) at bet " +
       Num(bet, 0) + ".</p>\n";
  s += "<h2>Figures</h2>\n" + Table(rows);
  s += "<h2>Charts</h2>\n";
  s += BarChart("win-histogram", "Win size per paid spin, in bets (share of spins, log scale)", "share", hist, true,
                "#7b4fd0");
  s += BarChart("rtp-split", "Gold returned per bet, by feature", "per bet", split, false, "#e0a21b");
  s += BarChart("trigger-rates", "Triggers per 1,000 paid spins", "per 1,000", triggers, true, "#2f9e6e");
  s += BarChart("journey-rtp", "Line RTP over a player's journey", "RTP", phases, false, "#d04f7b");
  s += BarChart("egg-prizes", "Egg prizes placed, by kind", "count", eggs, true, "#3b82c4");
  s += "</body>\n</html>\n";
  return s;
}

bool WriteHtmlReport(const std::string& file, const Json& summary, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path target(file);
  fs::path tmp = target;
  // The temporary file lies beside the target because a rename replaces a file in one step only
  // within a file system. The process id keeps two processes that write the same report from
  // sharing it.
  tmp += ".tmp-" + std::to_string(::getpid());
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write " + tmp.string();
      return false;
    }
    out << BuildHtmlReport(summary);
    // Flushing pushes buffered data out, so a full disk shows up in the check that follows and not
    // unnoticed in the destructor.
    out.flush();
    if (!out) {
      error = "cannot write " + tmp.string();
      // The result of the clean-up is ignored; the caller gets the write error, which is the
      // cause.
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, target, ec);
  if (ec) {
    // The message is built before the removal, because remove() overwrites ec.
    error = "cannot rename " + tmp.string() + " to " + target.string() + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}
