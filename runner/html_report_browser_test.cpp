// The report page as a browser renders it: headless Chromium opens the page of a small sample
// report, and the test reads the rendered document through the browser's debugging protocol on
// a pipe (--remote-debugging-pipe: descriptor 3 carries commands in, 4 replies and events out,
// each message JSON ended by a NUL byte). The matrix has one cell per run with its verdict's
// class and letter, only the runs against their declaration are marked, every plot has one
// point per run, no request leaves the file, the console shows no error, and at a phone's width
// nothing but the scrolling tables is wider than the screen. A page that does fetch and does
// log an error shows the test sees both. Skipped, saying why, where Chromium is missing or
// cannot start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "runner/html_page.h"
#include "runner/html_report.h"
#include "runner/html_report_test_support.h"
#include "runner/stress_page.h"
#include "testing/child_process.h"

namespace runner {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

const char* const chromiumPath = "/usr/bin/chromium";
// Only a browser that hangs meets this; a slow machine stays far within it.
constexpr std::chrono::seconds replyWithin{90};

struct CannotStart : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One headless Chromium with a fresh profile, driven over the debugging pipe.
class Browser {
  public:
    explicit Browser(const std::string& profile) : errorLog_(profile + "/stderr.log") {
        signal(SIGPIPE, SIG_IGN);  // a browser that ends is an error of write, not a signal
        int commands[2], replies[2];
        if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        std::vector<std::string> arguments = {chromiumPath,
                                              "--headless",
                                              "--disable-gpu",
                                              "--disable-quic",
                                              "--no-first-run",
                                              "--disable-background-networking",
                                              "--disable-component-update",
                                              "--disable-sync",
                                              "--remote-debugging-pipe",
                                              "--user-data-dir=" + profile + "/profile"};
        // Chromium refuses to run as root inside its own sandbox.
        if (geteuid() == 0) arguments.push_back("--no-sandbox");
        arguments.push_back("about:blank");
        pid_ = fork();
        if (pid_ == 0) {
            // Moved out of the way first: a pipe's end may already be descriptor 3 or 4.
            const int in = fcntl(commands[0], F_DUPFD_CLOEXEC, 10);
            const int out = fcntl(replies[1], F_DUPFD_CLOEXEC, 10);
            dup2(in, 3);
            dup2(out, 4);
            int log = open(errorLog_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log >= 0) dup2(log, STDERR_FILENO);
            int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
            }
            std::vector<char*> argv;
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(chromiumPath, argv.data());
            _exit(127);
        }
        close(commands[0]);
        close(replies[1]);
        toBrowser_ = commands[1];
        fromBrowser_ = replies[0];
        if (pid_ < 0) throw std::runtime_error("fork failed");
    }

    ~Browser() {
        if (toBrowser_ >= 0) close(toBrowser_);  // the browser ends when its pipe closes
        if (fromBrowser_ >= 0) close(fromBrowser_);
        if (pid_ > 0) {
            const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
            int status = 0;
            while (waitpid(pid_, &status, WNOHANG) == 0) {
                if (Clock::now() > deadline) {
                    kill(pid_, SIGKILL);
                    waitpid(pid_, &status, 0);
                    break;
                }
                usleep(20000);
            }
        }
    }
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Sends a command and returns its result; the events that arrive meanwhile are kept.
    Json call(const std::string& method, const Json& params, const std::string& session = "") {
        const int id = nextId_++;
        Json message = {{"id", id}, {"method", method}, {"params", params}};
        if (!session.empty()) message["sessionId"] = session;
        const std::string bytes = message.dump() + '\0';
        if (write(toBrowser_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            if (!answered_) throw CannotStart("the browser's pipe is closed: " + errors());
            throw std::runtime_error("the browser's pipe is closed: " + errors());
        }
        for (;;) {
            Json reply = next();
            if (reply.contains("id") && reply["id"] == id) {
                if (reply.contains("error"))
                    throw std::runtime_error(method + ": " + reply["error"].dump());
                return reply["result"];
            }
            events.push_back(reply);
        }
    }

    void waitForEvent(const std::string& method, const std::string& session) {
        for (const Json& event : events) {
            if (event.value("method", "") == method && event.value("sessionId", "") == session)
                return;
        }
        for (;;) {
            Json event = next();
            events.push_back(event);
            if (event.value("method", "") == method && event.value("sessionId", "") == session)
                return;
        }
    }

    std::string errors() const { return readWholeFile(errorLog_); }

    std::vector<Json> events;

  private:
    Json next() {
        const Clock::time_point deadline = Clock::now() + replyWithin;
        for (;;) {
            const std::size_t end = buffer_.find('\0');
            if (end != std::string::npos) {
                Json message = Json::parse(buffer_.substr(0, end));
                buffer_.erase(0, end + 1);
                return message;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd wait{fromBrowser_, POLLIN, 0};
            if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0)
                throw std::runtime_error("no reply from the browser within " +
                                         std::to_string(replyWithin.count()) + " s");
            char chunk[65536];
            const ssize_t got = read(fromBrowser_, chunk, sizeof chunk);
            if (got <= 0) {
                // A browser that ends before its first word cannot start here; one that ends
                // later has failed on the page.
                if (!answered_) throw CannotStart("the browser ended: " + errors());
                throw std::runtime_error("the browser ended: " + errors());
            }
            answered_ = true;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    std::string errorLog_;
    pid_t pid_ = -1;
    int toBrowser_ = -1, fromBrowser_ = -1;
    int nextId_ = 1;
    bool answered_ = false;
    std::string buffer_;
};

// What the page showed: the document's facts the script below gathers, every request the page
// made and every error on its console.
struct Rendered {
    Json document;
    std::vector<std::string> requests;
    std::vector<std::string> errors;
};

const char* const gatherFacts = R"(JSON.stringify({
  rows: [...document.querySelectorAll('table.matrix tr.solution')].map(row => ({
    solution: row.dataset.solution,
    cells: [...row.querySelectorAll('td.run')].map(cell => ({
      classes: [...cell.classList], letter: cell.textContent,
      title: cell.title, width: cell.getBoundingClientRect().width}))})),
  columns: [...document.querySelectorAll('table.matrix th.test')].map(th => ({
    test: th.dataset.test, title: th.title})),
  plots: [...document.querySelectorAll('svg.plot')].map(plot => ({
    solution: plot.dataset.solution, width: plot.getBoundingClientRect().width,
    paths: [...plot.querySelectorAll('path.points')].map(path => {
      const marker = document.getElementById(
        path.getAttribute('marker-mid').replace(/^url\(#(.*)\)$/, '$1'));
      const shape = marker ? marker.querySelector('circle,polygon') : null;
      return {classes: [...path.classList], d: path.getAttribute('d'),
              markerFound: !!shape};
    })})),
  smallestText: Math.min(...[...document.querySelectorAll('svg text')].map(text =>
    parseFloat(getComputedStyle(text).fontSize) *
    Math.hypot(text.getScreenCTM().a, text.getScreenCTM().b))),
  headline: document.querySelector('h1') ? document.querySelector('h1').textContent : '',
  overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth}))";

Rendered render(const std::string& page, int width) {
    TemporaryDirectory profile;
    Browser browser(profile.path());
    const std::string target =
        browser.call("Target.createTarget", {{"url", "about:blank"}})["targetId"];
    const std::string session = browser.call(
        "Target.attachToTarget", {{"targetId", target}, {"flatten", true}})["sessionId"];
    for (const char* domain : {"Page", "Network", "Runtime", "Log"})
        browser.call(std::string(domain) + ".enable", Json::object(), session);
    browser.call(
        "Emulation.setDeviceMetricsOverride",
        {{"width", width}, {"height", 800}, {"deviceScaleFactor", 1}, {"mobile", width < 600}},
        session);
    browser.call("Page.navigate", {{"url", "file://" + page}}, session);
    browser.waitForEvent("Page.loadEventFired", session);
    Rendered rendered;
    const Json value = browser.call(
        "Runtime.evaluate", {{"expression", gatherFacts}, {"returnByValue", true}}, session);
    rendered.document = Json::parse(value["result"]["value"].get<std::string>());
    for (const Json& event : browser.events) {
        const std::string method = event.value("method", "");
        const Json& params = event.contains("params") ? event["params"] : Json::object();
        if (method == "Network.requestWillBeSent") {
            rendered.requests.push_back(params["request"]["url"]);
        } else if (method == "Runtime.consoleAPICalled" &&
                   (params["type"] == "error" || params["type"] == "assert")) {
            rendered.errors.push_back("console: " + params["args"].dump());
        } else if (method == "Runtime.exceptionThrown") {
            rendered.errors.push_back("exception: " + params["exceptionDetails"].dump());
        } else if (method == "Log.entryAdded" && params["entry"]["level"] == "error") {
            rendered.errors.push_back("log: " + params["entry"]["text"].get<std::string>());
        }
    }
    return rendered;
}

// Renders, or skips the test with the reason when the browser is missing or cannot start.
std::optional<Rendered> renderOrSkip(const std::string& page, int width, std::string& skipReason) {
    if (access(chromiumPath, X_OK) != 0) {
        skipReason = std::string("no ") + chromiumPath +
                     " on this machine (scripts/install_deps.sh --for-tests installs it)";
        return std::nullopt;
    }
    try {
        return render(page, width);
    } catch (const CannotStart& error) {
        skipReason = std::string("Chromium cannot start here: ") + error.what();
        return std::nullopt;
    }
}

#define RENDER_OR_SKIP(variable, page, width)                                 \
    std::string skipReason;                                                   \
    std::optional<Rendered> variable = renderOrSkip(page, width, skipReason); \
    if (!variable) GTEST_SKIP() << skipReason

TEST(HtmlReportInBrowser, MatrixAndPlotsShowEveryRunAsJudged) {
    // What the page shows is checked against report.json's document of the same report.
    const PackageReport sample = testing::sampleReport();
    const Json report = Json::parse(formatJsonReport(sample));
    TemporaryDirectory directory;
    directory.write("report.html", formatHtmlReport(jsonReport(sample)));
    RENDER_OR_SKIP(rendered, directory.file("report.html"), 1280);

    EXPECT_EQ(rendered->requests,
              std::vector<std::string>{"file://" + directory.file("report.html")});
    EXPECT_EQ(rendered->errors, std::vector<std::string>{});
    EXPECT_LE(rendered->document["overflow"].get<int>(), 0);
    const Json& rows = rendered->document["rows"];
    const Json& plots = rendered->document["plots"];
    ASSERT_EQ(rows.size(), report["solutions"].size());
    std::size_t plot = 0;
    for (std::size_t s = 0; s < rows.size(); ++s) {
        const auto& solution = report["solutions"][s];
        const std::string name = solution["name"];
        EXPECT_EQ(rows[s]["solution"].get<std::string>(), name);
        const auto& runs = solution["runs"];
        ASSERT_EQ(rows[s]["cells"].size(), runs.size()) << name;
        std::set<std::string> permitted = solution["permitted"];
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const Json& cell = rows[s]["cells"][r];
            const std::string verdict = runs[r]["verdict"];
            const std::string where = name + ", test " + runs[r]["test"].get<std::string>();
            std::set<std::string> classes = cell["classes"];
            EXPECT_EQ(classes.count("v-" + verdict), 1u) << where;
            const bool againstDeclaration =
                permitted.count(verdict) == 0 || (permitted == std::set<std::string>{"AC"} &&
                                                  runs[r]["timeShare"].get<double>() > 0.5);
            EXPECT_EQ(classes.count("mismatch"), againstDeclaration ? 1u : 0u) << where;
            EXPECT_EQ(cell["letter"].get<std::string>(),
                      std::string(1, html::verdictStyle(verdict).letter))
                << where;
            EXPECT_EQ(cell["title"].get<std::string>().rfind(verdict + " ", 0), 0u) << where;
            EXPECT_GT(cell["width"].get<double>(), 0) << where;
        }
        if (!solution["programFound"].get<bool>()) continue;  // no runs, so no plot
        ASSERT_LT(plot, plots.size());
        EXPECT_EQ(plots[plot]["solution"].get<std::string>(), name);
        EXPECT_GT(plots[plot]["width"].get<double>(), 0) << name;
        // Every vertex of the plot's paths is a run, drawn by its verdict's marker: by their
        // place from the left they are the runs in the order of the tests.
        std::vector<std::pair<double, std::string>> points;  // (x, verdict)
        for (const Json& path : plots[plot]["paths"]) {
            std::set<std::string> classes = path["classes"];
            std::string verdict;
            for (const std::string& name : classes)
                if (name.rfind("v-", 0) == 0) verdict = name.substr(2);
            EXPECT_TRUE(path["markerFound"].get<bool>()) << name << " " << verdict;
            std::string data = path["d"];
            for (char& c : data)
                if (c == 'M' || c == 'L') c = ' ';
            if (data.size() >= 2 && data.compare(data.size() - 2, 2, "h0") == 0)
                data.resize(data.size() - 2);  // a lone point's line of no length
            std::istringstream vertices(data);
            for (double x, y; vertices >> x >> y;) points.push_back({x, verdict});
        }
        std::sort(points.begin(), points.end());
        ASSERT_EQ(points.size(), runs.size()) << name;
        for (std::size_t r = 0; r < runs.size(); ++r)
            EXPECT_EQ(points[r].second, runs[r]["verdict"].get<std::string>()) << name << " " << r;
        ++plot;
    }
    EXPECT_EQ(plot, plots.size());
    // Each column names its test and plan line.
    const Json& columns = rendered->document["columns"];
    ASSERT_EQ(columns.size(), report["tests"].size());
    for (std::size_t t = 0; t < columns.size(); ++t) {
        const std::string id = report["tests"][t]["id"];
        EXPECT_EQ(columns[t]["test"].get<std::string>(), id);
        EXPECT_EQ(columns[t]["title"].get<std::string>().rfind(
                      "test " + id + " (" + report["tests"][t]["plan"].get<std::string>() + ")", 0),
                  0u);
    }
    // The program's bytes reach the title as text, markup and all, never as elements.
    EXPECT_NE(
        rows[1]["cells"][1]["title"].get<std::string>().find("WA </td><script>alert(1)</script>"),
        std::string::npos);
}

// On a phone nothing is wider than the screen, and the plots' text, shrunk with its plot, stays
// at least 10 px high: the report's and the stress run's.
TEST(HtmlReportInBrowser, FitsAPhonesWidth) {
    TemporaryDirectory directory;
    directory.write("report.html", formatHtmlReport(jsonReport(testing::sampleReport())));
    stress::StressSettings settings;
    settings.judge.timeLimitSeconds = 1;
    settings.referenceName = "haul_scan";
    directory.write("stress.html", formatStressPage(stress::StressReport{}, settings,
                                                    {true, {{0, 0}, {0.1, 4}, {0.3, 20}}}));
    for (const char* page : {"report.html", "stress.html"}) {
        RENDER_OR_SKIP(rendered, directory.file(page), 360);
        EXPECT_LE(rendered->document["overflow"].get<int>(), 0) << page;
        EXPECT_EQ(rendered->errors, std::vector<std::string>{}) << page;
        EXPECT_GE(rendered->document["smallestText"].get<double>(), 10)
            << page << " " << rendered->document["plots"].dump();
    }
}

// The checks above would pass on a page the browser never really loaded: this one fetches an
// image and logs an error, and both are seen.
TEST(HtmlReportInBrowser, SeesARequestAndAConsoleError) {
    TemporaryDirectory directory;
    directory.write("page.html",
                    "<!DOCTYPE html><html lang=\"en\"><head><title>t</title></head><body>"
                    "<img alt=\"\" src=\"http://127.0.0.1:9/image.png\">"
                    "<script>console.error('seen')</script></body></html>");
    RENDER_OR_SKIP(rendered, directory.file("page.html"), 800);
    EXPECT_NE(std::find(rendered->requests.begin(), rendered->requests.end(),
                        "http://127.0.0.1:9/image.png"),
              rendered->requests.end());
    EXPECT_FALSE(rendered->errors.empty());
}

}  // namespace
}  // namespace runner
