#pragma once
// Values one screen hands to another before showing it: the player to report (for the
// accusation screen) and the skill points (for the role screen's tooltips).
//
// Threads: GL thread only.

#include <cstdint>
#include <optional>
#include <string>

class VxUIDataMgr {
public:
    // Created on first use, kept until the process ends.
    static VxUIDataMgr* getInstance();
    virtual ~VxUIDataMgr() = default;

    void init() {}

    // The report name is kept as a copy; "" until set (and after clear).
    virtual std::string getReportNameVxUIAccusation() const;
    virtual void setReportNameVxUIAccusation(const std::string& name);
    bool hasReportName() const { return m_reportName.has_value(); }
    virtual int32_t getSkillPointVxUIRole() const { return m_skillPoints; }
    virtual void setSkillPointVxUIRole(int32_t points) { m_skillPoints = points; }

    // Forgets the report name; the skill points stay.
    void clear() { m_reportName.reset(); }

private:
    VxUIDataMgr() = default;

    std::optional<std::string> m_reportName;
    int32_t m_skillPoints = 0;
};
