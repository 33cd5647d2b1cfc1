#include "raster/fill/SmoothFillEdges.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "raster/OffscreenSample.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

struct SSample {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
  uint32_t alpha = 0;
};

struct SRun {
  int32_t start = 0;
  int32_t end = 0;
  SSample mean;
};

// The runs of one line and, for every position, the run holding it.
struct SLineRuns {
  std::vector<SRun> runs;
  std::vector<int32_t> runAt;
};

uint32_t Difference(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

// Everything one call works with: the image kind, its thresholds and the line geometry.
class EdgeSmoother {
 public:
  EdgeSmoother(QVVOffscreen& output, QVVOffscreen& source, const SRect& area, bool keepSourceAlpha)
      : m_output(output), m_source(source), m_area(area), m_keep(keepSourceAlpha) {
    const int32_t format = source.GetPixelFormat();
    m_colour = (format & 0x20) != 0;
    m_gray = !m_colour && (format & 0x10) != 0;
    m_bytes = source.GetChannelBytes();
    m_maximum = SampleMaximum(m_bytes);
    m_step = m_bytes == 1 ? 42u : m_bytes == 2 ? 10794u : 707406378u;
    m_match = m_bytes == 1 ? 64u : m_bytes == 2 ? 16448u : 1077952576u;
    m_alphaLimit = m_bytes == 1 ? 200u : m_bytes == 2 ? 51400u : 0xC8C8FFFFu;
    if (m_colour || m_gray) m_background = {m_maximum, m_maximum, m_maximum, 0};
    m_between = QVVOffscreen::CreateShared();
    m_between->CopyLayoutAndSize(output);
  }

  void Run() {
    Pass(false);
    Pass(true);
  }

 private:
  // Lines of the row pass are rows, top to bottom, positions left to right; lines of the
  // column pass are columns, left to right, positions counted from the bottom.
  int32_t LineCount(bool columns) const { return columns ? m_area.GetWidth() : m_area.GetHeight(); }
  int32_t LineLength(bool columns) const { return columns ? m_area.GetHeight() : m_area.GetWidth(); }
  SPoint PixelAt(bool columns, int32_t line, int32_t position) const {
    if (columns) return {m_area.left + line, m_area.bottom - 1 - position};
    return {m_area.left + position, m_area.top + line};
  }

  SSample Read(QVVOffscreenAccessor& access, SPoint p) const {
    SSample s;
    if (access.MoveTo(p.x, p.y) == 0 || access.GetAlpha() == nullptr) return s;
    s.alpha = LoadSample(access.GetAlpha(), m_bytes);
    const uint8_t* c = access.GetPixel();
    if (m_colour && c != nullptr) {
      s.red = LoadSample(c + 2 * m_bytes, m_bytes), s.green = LoadSample(c + m_bytes, m_bytes);
      s.blue = LoadSample(c, m_bytes);
    } else if (m_gray && c != nullptr) {
      s.red = s.green = s.blue = LoadSample(c, m_bytes);
    }
    return s;
  }

  void Write(QVVOffscreenAccessor& access, SPoint p, const SSample& s) const {
    if (access.MoveTo(p.x, p.y) == 0 || access.GetAlpha() == nullptr) return;
    StoreSample(access.GetAlpha(), s.alpha, m_bytes);
    uint8_t* c = access.GetPixel();
    if (m_colour && c != nullptr) {
      StoreSample(c + 2 * m_bytes, s.red, m_bytes), StoreSample(c + m_bytes, s.green, m_bytes);
      StoreSample(c, s.blue, m_bytes);
    } else if (m_gray && c != nullptr) {
      StoreSample(c, s.red, m_bytes);
    }
  }

  std::vector<SSample> ReadLine(QVVOffscreenAccessor& access, bool columns, int32_t line) const {
    std::vector<SSample> samples(static_cast<size_t>(LineLength(columns)));
    for (int32_t i = 0; i < LineLength(columns); ++i)
      samples[static_cast<size_t>(i)] = Read(access, PixelAt(columns, line, i));
    return samples;
  }

  bool SameColour(const SSample& a, const SSample& b) const {
    if (a.alpha != b.alpha) return false;
    return (a.alpha == 0 && b.alpha == 0) || (a.red == b.red && a.green == b.green && a.blue == b.blue);
  }

  bool Similar(const SSample& a, const SSample& b, uint32_t threshold) const {
    if (!m_colour && !m_gray) {
      return a.alpha == b.alpha ||
             (a.alpha != 0 && b.alpha != 0 && Difference(a.alpha, b.alpha) <= m_alphaLimit);
    }
    if (SameColour(a, b)) return true;
    const uint64_t distance =
        uint64_t{Difference(a.red, b.red)} + Difference(a.green, b.green) + Difference(a.blue, b.blue);
    return distance <= threshold && Difference(a.alpha, b.alpha) <= m_alphaLimit;
  }
  bool Close(const SSample& a, const SSample& b) const { return Similar(a, b, m_step); }
  bool Near(const SSample& a, const SSample& b) const { return Similar(a, b, m_match); }

  SLineRuns Segment(const std::vector<SSample>& line) const {
    SLineRuns out;
    out.runAt.resize(line.size());
    const auto n = static_cast<int32_t>(line.size());
    for (int32_t i = 0; i < n; ++i) {
      if (i == 0 || !Close(line[static_cast<size_t>(i)], line[static_cast<size_t>(i - 1)])) {
        if (!out.runs.empty()) out.runs.back().end = i;
        out.runs.push_back({i, n, {}});
      }
      out.runAt[static_cast<size_t>(i)] = static_cast<int32_t>(out.runs.size()) - 1;
    }
    for (SRun& r : out.runs) {
      const SSample& a = line[static_cast<size_t>(r.start)];
      const SSample& b = line[static_cast<size_t>(r.end - 1)];
      const auto mean = [](uint32_t x, uint32_t y) { return static_cast<uint32_t>((uint64_t{x} + y) / 2); };
      r.mean = {mean(a.red, b.red), mean(a.green, b.green), mean(a.blue, b.blue), mean(a.alpha, b.alpha)};
    }
    return out;
  }

  // p w + s (1 - w) per channel; the colour is the current pixel's (or, for long runs, the
  // side's) and the alpha stands only beside transparency.
  SSample Blend(const SSample& p, const SSample& s, double w, bool stand, bool sideColour) const {
    const auto mix = [w](uint32_t a, uint32_t b) {
      return static_cast<uint32_t>(a * w + b * (1.0 - w) + 0.50000001);
    };
    SSample out;
    out.alpha = mix(p.alpha, s.alpha);
    if (m_colour || m_gray) {
      if (out.alpha == 0) out.alpha = 1;
      const SSample& c = sideColour ? (s.alpha != 0 ? s : p) : (p.alpha != 0 ? p : s);
      out.red = c.red, out.green = c.green, out.blue = c.blue;
    }
    if (!stand) out.alpha = 0;
    return out;
  }

  struct SLineState {
    const std::vector<SSample>* source = nullptr;  // the current line's source samples
    std::vector<SSample>* first = nullptr;
    std::vector<SSample>* second = nullptr;
    bool columns = false;
  };

  // The blends of one step: L, the positions from `from` going `direction`, the side pixel.
  void BlendStep(SLineState& line, int32_t length, int32_t from, int32_t direction, const SSample& side,
                 bool nextLine) {
    const std::vector<SSample>& src = *line.source;
    std::vector<SSample>& first = *line.first;
    std::vector<SSample>& second = *line.second;
    const int32_t count = (length + 1) / 2;
    const double g = 0.5 / length;
    bool stand = side.alpha == 0;
    for (int32_t k = 0; k < count; ++k) {
      const auto t = static_cast<size_t>(from + direction * k);
      const SSample& p = src[t];
      if (p.alpha == 0) stand = true;
      const double w = 0.5 + g + static_cast<double>(k) / length;
      if (k == 0 && length > 1) {
        const double a = g / 4, b = (g + 1.0 / length) / 4;
        const SSample quarter1 = Mix(p, side, a, 0.25 - a, stand);
        const SSample quarter2 = Mix(p, side, b, 0.25 - b, stand);
        if (!line.columns) {
          first[t] = quarter1;
          second[t] = quarter2;
        } else {
          if (second[t].alpha != 0) {
            first[t] = Accumulate(quarter1, first[t], second[t], quarter2, src[t]);
          } else {
            first[t] = Blend(p, side, w, stand, false);
          }
          second[t] = m_background;
        }
        continue;
      }
      if (nextLine && length == 1 && !line.columns) {
        if (second[t].alpha == 0) first[t] = Blend(p, side, 1.0 - g / 4, stand, false);
        continue;
      }
      const bool last = k == count - 1 && length % 2 == 1;
      first[t] = Blend(p, side, last ? 1.0 - g / 4 : w, stand, false);
    }
  }

  // p a + s b per channel, rounded, under the transparency rule.
  SSample Mix(const SSample& p, const SSample& s, double a, double b, bool stand) const {
    const auto mix = [a, b](uint32_t x, uint32_t y) {
      return static_cast<uint32_t>(x * a + y * b + 0.50000001);
    };
    SSample out{0, 0, 0, mix(p.alpha, s.alpha)};
    if (m_colour || m_gray) {
      out.red = mix(p.red, s.red), out.green = mix(p.green, s.green), out.blue = mix(p.blue, s.blue);
    }
    if (!stand) out.alpha = 0;
    return out;
  }

  // The column pass's first sample where the row pass left a second-result sample.
  SSample Accumulate(const SSample& own, const SSample& firstOld, const SSample& secondOld,
                     const SSample& quarter2, const SSample& source) const {
    const auto sum = [this](uint32_t o, uint32_t f, uint32_t s, uint32_t q, uint32_t x) {
      const uint64_t v = (uint64_t{o} + f) / 2 + s + q + x / 4;
      return static_cast<uint32_t>(std::min<uint64_t>(v, m_maximum));
    };
    return {sum(own.red, firstOld.red, secondOld.red, quarter2.red, source.red),
            sum(own.green, firstOld.green, secondOld.green, quarter2.green, source.green),
            sum(own.blue, firstOld.blue, secondOld.blue, quarter2.blue, source.blue),
            sum(own.alpha, firstOld.alpha, secondOld.alpha, quarter2.alpha, source.alpha)};
  }

  struct SSteps {
    int32_t starting = -1;
    int32_t ending = -1;
  };

  SSteps FindSteps(const SLineRuns& other, const SRun& run, int32_t length) const {
    SSteps steps;
    const int32_t o = run.start, f = run.end;
    for (auto j = static_cast<size_t>(o == 0 ? 0 : other.runAt[static_cast<size_t>(o - 1)]);
         j < other.runs.size() && other.runs[j].start <= f; ++j) {
      const SRun& r = other.runs[j];
      if (steps.starting < 0 && r.start > o && r.start <= f && Near(r.mean, run.mean)) {
        steps.starting = static_cast<int32_t>(j);
      }
      if (r.end >= o && r.end < f && Near(r.mean, run.mean)) steps.ending = static_cast<int32_t>(j);
      if ((steps.starting >= 0 && steps.ending >= 0) || r.end >= length) break;
    }
    return steps;
  }

  // Whether the step walk from `from` over `count` positions completes.
  bool StepWalks(const std::vector<SSample>& current, const std::vector<SSample>& other, int32_t from,
                 int32_t direction, int32_t count) const {
    SSample previous = m_background;
    for (int32_t k = 0; k < count; ++k) {
      const auto t = static_cast<size_t>(from + direction * k);
      if (Close(current[t], other[t]) || !Near(other[t], previous)) return false;
      previous = other[t];
    }
    return true;
  }

  struct SReach {
    bool matchesAtEnd = false;
    bool before = false;
    bool after = false;
  };

  SReach LongRunReach(const std::vector<SSample>& current, const std::vector<SSample>& other,
                      const SLineRuns& otherRuns, const SRun& run, const SSteps& steps,
                      const SSample& b) const {
    SReach reach;
    const int32_t o = run.start, f = run.end;
    bool walked = true;
    for (int32_t t = o; t < f && walked; ++t) {
      const auto i = static_cast<size_t>(t);
      // The first position has no earlier neighbouring pixel to stay close to.
      if (Near(other[i], current[i]) || (t > o && !Close(other[i], other[i - 1]))) walked = false;
    }
    if (walked && Close(b, other[static_cast<size_t>(f - 1)])) {
      reach.matchesAtEnd = true;
      return reach;
    }
    const SRun& holding = otherRuns.runs[static_cast<size_t>(otherRuns.runAt[static_cast<size_t>(o)])];
    if (holding.start <= o && holding.end >= f) {
      reach.before = holding.start < o;
      reach.after = holding.end > f;
    } else {
      reach.after = steps.starting >= 0 && otherRuns.runs[static_cast<size_t>(steps.starting)].end > f;
      reach.before = steps.ending >= 0 && otherRuns.runs[static_cast<size_t>(steps.ending)].start < o;
    }
    return reach;
  }

  void SmoothLine(SLineState& line, const std::vector<SSample>* previous, const SLineRuns* previousRuns,
                  const std::vector<SSample>* next, const SLineRuns* nextRuns, const SLineRuns& runs) {
    const std::vector<SSample>& current = *line.source;
    const auto n = static_cast<int32_t>(current.size());
    for (const SRun& run : runs.runs) {
      const int32_t o = run.start, f = run.end;
      SSteps steps[2];
      const std::vector<SSample>* others[2] = {previous, next};
      const SLineRuns* otherRuns[2] = {previousRuns, nextRuns};
      for (int32_t side = 0; side < 2; ++side) {
        if (others[side] == nullptr) continue;
        steps[side] = FindSteps(*otherRuns[side], run, n);
        const SSteps& s = steps[side];
        if (s.starting >= 0) {
          const int32_t length = otherRuns[side]->runs[static_cast<size_t>(s.starting)].start - o;
          const int32_t count = (length + 1) / 2;
          const SSample& pixel = current[static_cast<size_t>(o == 0 ? o : o - 1)];
          if ((!line.columns || length != 1) && StepWalks(current, *others[side], o, 1, count)) {
            BlendStep(line, length, o, 1, pixel, side == 1);
          }
        }
        if (s.ending >= 0) {
          const int32_t length = f - otherRuns[side]->runs[static_cast<size_t>(s.ending)].end;
          const int32_t count = (length + 1) / 2;
          const SSample& pixel = current[static_cast<size_t>(f - 1 == n - 1 ? f - 1 : f)];
          if ((!line.columns || length != 1) && StepWalks(current, *others[side], f - 1, -1, count)) {
            BlendStep(line, length, f - 1, -1, pixel, side == 1);
          }
        }
      }
      if (f - o <= 1 || o == 0) continue;
      const SSample a = current[static_cast<size_t>(o - 1)];
      const SSample b = current[static_cast<size_t>(f - 1 == n - 1 ? f - 1 : f)];
      SReach reach[2];
      for (int32_t side = 0; side < 2; ++side) {
        if (others[side] != nullptr) {
          reach[side] = LongRunReach(current, *others[side], *otherRuns[side], run, steps[side], b);
        }
      }
      const bool blend = (reach[0].matchesAtEnd && (reach[1].before || reach[1].after)) ||
                         (reach[1].matchesAtEnd && (reach[0].before || reach[0].after));
      if (!blend) continue;
      const int32_t h = (f - o) / 2;
      const double z = 0.5 / h;
      if (reach[0].before || reach[1].before) BlendLongRun(line, o, 1, h, z, a);
      if ((reach[0].after || reach[1].after) && f < n - 1) BlendLongRun(line, f - 1, -1, h, z, b);
    }
  }

  void BlendLongRun(SLineState& line, int32_t from, int32_t direction, int32_t h, double z,
                    const SSample& side) {
    bool stand = side.alpha == 0;
    for (int32_t k = 0; k < h; ++k) {
      const auto t = static_cast<size_t>(from + direction * k);
      const SSample& p = (*line.source)[t];
      if (p.alpha == 0) stand = true;
      (*line.first)[t] = Blend(p, side, 0.5 + z / 4 + k * z, stand, true);
      (*line.second)[t] = m_background;
    }
  }

  SSample Combine(const SSample& x, const SSample& q, const SSample& r) const {
    SSample out = x;
    const auto alpha = [&] {
      if (r.alpha == 0) return q.alpha;
      return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{r.alpha} + x.alpha / 2 + q.alpha, m_maximum));
    };
    if (!m_colour && !m_gray) {
      if (q.alpha != 0 || r.alpha != 0) out.alpha = alpha();
    } else {
      const auto counts = [this](const SSample& s) {
        return s.alpha != 0 || s.red < m_maximum || s.green < m_maximum || s.blue < m_maximum;
      };
      if (q.alpha != 0 || r.alpha != 0) {
        out = {q.red, q.green, q.blue, alpha()};
      } else if (counts(q) && counts(r)) {
        const auto mix = [this](uint32_t xv, uint32_t qv, uint32_t rv) {
          return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{xv} / 2 + qv + rv, m_maximum));
        };
        out.red = mix(x.red, q.red, r.red), out.green = mix(x.green, q.green, r.green);
        out.blue = mix(x.blue, q.blue, r.blue);
      } else if (counts(q)) {
        out.red = q.red, out.green = q.green, out.blue = q.blue;
      }
    }
    if (m_keep) out.alpha = x.alpha;
    return out;
  }

  void Pass(bool columns) {
    QVVOffscreenAccessor source(&m_source), output(&m_output), between(m_between.get());
    source.BeginAll(0);
    output.BeginRect(1, m_area);
    between.BeginRect(1, m_area);
    const int32_t lines = LineCount(columns), length = LineLength(columns);
    std::vector<SSample> previous, current = ReadLine(source, columns, 0), next;
    SLineRuns previousRuns, currentRuns = Segment(current), nextRuns;
    if (lines > 1) next = ReadLine(source, columns, 1), nextRuns = Segment(next);
    for (int32_t i = 0; i < lines; ++i) {
      // Results start as the background, which the combination passes over.
      std::vector<SSample> first(static_cast<size_t>(length), m_background), second = first;
      if (columns) {
        first = ReadLine(output, true, i);
        second = ReadLine(between, true, i);
      }
      SLineState state{&current, &first, &second, columns};
      SmoothLine(state, i > 0 ? &previous : nullptr, i > 0 ? &previousRuns : nullptr,
                 i + 1 < lines ? &next : nullptr, i + 1 < lines ? &nextRuns : nullptr, currentRuns);
      for (int32_t k = 0; k < length; ++k) {
        const SPoint p = PixelAt(columns, i, k);
        const auto at = static_cast<size_t>(k);
        if (columns) {
          Write(output, p, Combine(current[at], first[at], second[at]));
        } else {
          Write(output, p, first[at]);
          Write(between, p, second[at]);
        }
      }
      previous = std::move(current), previousRuns = std::move(currentRuns);
      current = std::move(next), currentRuns = std::move(nextRuns);
      next.clear(), nextRuns = {};
      if (i + 2 < lines) next = ReadLine(source, columns, i + 2), nextRuns = Segment(next);
    }
    output.End();
    between.End();
  }

  QVVOffscreen& m_output;
  QVVOffscreen& m_source;
  SRect m_area;
  bool m_keep;
  bool m_colour = false;
  bool m_gray = false;
  int32_t m_bytes = 1;
  uint32_t m_maximum = 255;
  uint32_t m_step = 0;
  uint32_t m_match = 0;
  uint32_t m_alphaLimit = 0;
  SSample m_background;
  QVVOffscreen::Pointer m_between;
};

}  // namespace

void SmoothFillEdges(QVVOffscreen& output, QVVOffscreen& source, SRect rect, bool keepSourceAlpha) {
  if (rect.Intersect(output.GetBounds()) == 0) return;
  EdgeSmoother(output, source, rect, keepSourceAlpha).Run();
}

}  // namespace Quivane
