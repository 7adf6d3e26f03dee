#include "app/cnc/panel/Overrides.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace dorvilex::cnc {

const OverrideScale& spindleScale()
{
    static const OverrideScale s{"SPINDLE", 50.0, 120.0, {"50", "60", "70", "80", "90", "100", "120"}};
    return s;
}

const OverrideScale& feedScale()
{
    static const OverrideScale s{"FEED", 0.0, 150.0, {"F0", "20", "40", "60", "80", "100", "120", "150"}};
    return s;
}

const OverrideScale& rapidScale()
{
    static const OverrideScale s{"RAPID", 0.0, 100.0, {"F0", "25", "50", "100"}};
    return s;
}

double labelAngle(int index, int count)
{
    if (count < 2)
        return kScaleStartDegrees;
    return kScaleStartDegrees + index * kScaleSweepDegrees / (count - 1);
}

std::optional<double> labelValue(const std::string& label)
{
    std::size_t i = 0;
    while (i < label.size() && !std::isdigit(static_cast<unsigned char>(label[i])) && label[i] != '-')
        ++i;
    if (i == label.size())
        return std::nullopt;
    double v = 0.0;
    const char* first = label.data() + i;
    const char* last = label.data() + label.size();
    const auto [end, error] = std::from_chars(first, last, v);
    if (error != std::errc() || end != last || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double pointerAngle(double value, double minimum, double maximum, const std::vector<std::string>& labels)
{
    const int n = static_cast<int>(labels.size());
    std::vector<double> marks;
    marks.reserve(labels.size());
    for (const std::string& l : labels) {
        const std::optional<double> v = labelValue(l);
        if (!v || (!marks.empty() && *v <= marks.back())) {
            marks.clear();
            break;
        }
        marks.push_back(*v);
    }
    if (n < 2 || marks.size() != labels.size()) {
        const double span = maximum - minimum;
        return kScaleStartDegrees + (span != 0.0 ? (value - minimum) / span : 0.0) * kScaleSweepDegrees;
    }
    // The span of labels holding the value; the outer spans extend past the ends.
    int k = 0;
    while (k < n - 2 && value > marks[static_cast<std::size_t>(k) + 1])
        ++k;
    const double a = marks[static_cast<std::size_t>(k)];
    const double b = marks[static_cast<std::size_t>(k) + 1];
    const double step = kScaleSweepDegrees / (n - 1);
    return labelAngle(k, n) + (value - a) / (b - a) * step;
}

double pointerAngle(const OverrideScale& scale, double value)
{
    return pointerAngle(value, scale.minimum, scale.maximum, scale.labels);
}

std::optional<DialChange> dialDrag(double value, double dy, double minimum, double maximum)
{
    const double next = std::clamp(value + (-dy) * 0.5, minimum, maximum);
    if (next == value)
        return std::nullopt;
    return DialChange{next, std::trunc(next / 10.0) != std::trunc(value / 10.0)};
}

}  // namespace dorvilex::cnc
