// Now, Date, Time, FormatDateTime, DateToStr and TimeToStr on Delphi's date-time numbers:
// days since 1899-12-30, the fraction being the time of day; and Sleep. The short date and
// long time formats are the default format settings' "d/m/y" and "hh:nn:ss", the date
// separator "-".
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "options/script/rtl.h"

namespace tv::script {

namespace {

// split fills this from one date-time number and formatDateTime picks its fields by format letter;
// month and day count from 1, weekday from 0 so that it can index the day-name tables directly.
struct Parts {
    int year, month, day, weekday; // weekday 0 = Sunday
    int hour, minute, second, millisecond;
};

// Civil date of a day number counted from 1970-01-01 (proleptic Gregorian).
void civilFromDays(int64_t z, int& y, int& m, int& d) {
    // Moves the origin to 0000-03-01. With years starting in March the leap day falls at the
    // year's end, so no month length before it depends on the year. Day 0 becomes 719468: era 4,
    // day 135080 of the era, year 369 of it, day 306 of that year, month index 10, which comes out
    // as 1970-01-01.
    z += 719468;
    // An era is 400 years or 146097 days, after which the calendar repeats. Division truncates
    // toward zero, so negative days are shifted first to round down and keep doe within 0 to
    // 146096.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next civil year.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Throws on NaN, infinity and anything beyond three million days either side of the base date; the
// bound also keeps the casts below in range.
Parts split(double dateTime) {
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 3e6)
        throw ScriptFault("Invalid date-time value");
    // The sign belongs to the day part only, the fraction counts forward within that day: -1.25 is
    // day -1 at 0.25, that is 1899-12-29 06:00, not 18:00 of the day before.
    double days = std::trunc(dateTime);
    auto ms = static_cast<int64_t>(std::llround(std::fabs(dateTime - days) * 86400000.0));
    // A fraction just under one day can round up to a full day, which would show as hour 24; it
    // stays at 23:59:59.999 instead.
    if (ms >= 86400000) ms = 86399999;
    Parts p{};
    // 25569 is the number of days from 1899-12-30 to 1970-01-01.
    int64_t unixDays = static_cast<int64_t>(days) - 25569;
    civilFromDays(unixDays, p.year, p.month, p.day);
    // The remainder may be as low as -6, so 11 (4 for Thursday plus 7) keeps the sum positive: day
    // -1 gives 10 % 7 = 3, a Wednesday.
    p.weekday = static_cast<int>(((unixDays % 7) + 11) % 7); // 1970-01-01 was a Thursday
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.millisecond = static_cast<int>(ms % 1000);
    return p;
}

// Pads with leading zeros to at least the given digits; longer numbers are never cut.
std::string number(int v, int digits) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < digits)
        s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return s;
}

const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

double now() {
    auto t = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
    // Adding the zone's offset before dividing makes the day change at local midnight, in step
    // with the local hours used for the time part.
    double day =
        std::floor((static_cast<double>(seconds) + static_cast<double>(local.tm_gmtoff)) / 86400.0);
    double time = (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) / 86400.0 +
                  static_cast<double>(ms) / 86400000.0;
    return day + 25569.0 + time;
}

} // namespace

std::string formatDateTime(const std::string& f, double dateTime) {
    Parts p = split(dateTime);
    std::string out;
    bool afterHour = false; // "m" right after an hour means minutes
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        // Setting bit 0x20 lowers ASCII letters and leaves "/" as it is, so format letters work in
        // either case.
        char lower = static_cast<char>(c | 0x20);
        if (c == '"' || c == '\'') {
            size_t end = f.find(c, i + 1);
            // An unclosed quote takes the rest of the format as literal text; i then passes the
            // end and the loop stops.
            if (end == std::string::npos) end = f.size();
            out.append(f, i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        size_t run = 1;
        // Only letters form runs; any other character is handled one at a time.
        if (std::isalpha(static_cast<unsigned char>(c)))
            while (i + run < f.size() && (f[i + run] | 0x20) == lower)
                ++run;
        int n = static_cast<int>(run);
        switch (lower) {
        case 'y':
            out += n <= 2 ? number(p.year % 100, 2) : number(p.year, 4);
            break;
        case 'm':
            // So "hh:mm" gives hours and minutes, while "mm" without an hour before it is the
            // month. Three or more letters name the month even after an hour.
            if (afterHour && n <= 2)
                out += number(p.minute, n);
            else if (n <= 2)
                out += number(p.month, n);
            else
                out += (n == 3 ? kShortMonths : kLongMonths)[p.month - 1];
            break;
        case 'd':
            if (n <= 2)
                out += number(p.day, n);
            else
                out += (n == 3 ? kShortDays : kLongDays)[p.weekday];
            break;
        case 'h':
            out += number(p.hour, std::min(n, 2));
            break;
        case 'n':
            out += number(p.minute, std::min(n, 2));
            break;
        case 's':
            out += number(p.second, std::min(n, 2));
            break;
        case 'z':
            out += number(p.millisecond, n >= 3 ? 3 : 1);
            break;
        case '/':
            out += '-';
            break;
        default:
            // Unknown letters and punctuation are copied in their original case.
            out.append(f, i, run);
            break;
        }
        // Only letters change the flag; the ":" in "hh:mm" and quoted text, which skips this step,
        // leave it standing.
        if (lower == 'h')
            afterHour = true;
        else if (std::isalpha(static_cast<unsigned char>(c)))
            afterHour = false;
        i += run;
    }
    return out;
}

void registerDateRoutines(Engine& e) {
    using Args = std::span<const Value>;
    e.registerRoutine("Now", 0, 0, [](Args) -> HostResult { return Value(now()); });
    e.registerRoutine("Date", 0, 0, [](Args) -> HostResult { return Value(std::floor(now())); });
    e.registerRoutine("Time", 0, 0, [](Args) -> HostResult {
        double t = now();
        return Value(t - std::floor(t));
    });
    e.registerRoutine("DateToStr", 1, 1, [](Args a) -> HostResult {
        // 45000 gives "15-3-23": "d" and "m" are not padded, and a single "y" still yields two
        // digits.
        return Value(formatDateTime("d/m/y", a[0].toDouble()));
    });
    e.registerRoutine("TimeToStr", 1, 1, [](Args a) -> HostResult {
        return Value(formatDateTime("hh:nn:ss", a[0].toDouble()));
    });
    e.registerRoutine("Sleep", 1, 1, [](Args a) -> HostResult {
        int64_t ms = a[0].toInt64();
        // Blocks the calling thread; zero and negative times return at once.
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return HostResult();
    });
    e.registerRoutine("FormatDateTime", 2, 2, [](std::span<const Value> a) -> HostResult {
        return Value(formatDateTime(a[0].toString(), a[1].toDouble()));
    });
}

} // namespace tv::script
