#pragma once
// The par sheet: one self-contained HTML page (no network, no script) with the
// figures of a run, their 95 % intervals and charts drawn as inline SVG.
#include <nlohmann/json.hpp>
#include <string>

// The page for the JSON summary of eggline-sim (the --json form).
std::string BuildHtmlReport(const nlohmann::ordered_json& summary);

// Writes the page to `file` through a temporary name in the same folder and a
// rename, so a reader never sees half a page. False with `error` set on failure.
bool WriteHtmlReport(const std::string& file, const nlohmann::ordered_json& summary, std::string& error);
