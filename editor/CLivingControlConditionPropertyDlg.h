#pragma once
// The form of one condition line of a living's control: the five living condition
// categories, their keywords and, per keyword, its slots and the line it builds. It runs on
// the mission condition form's table machinery with tables of its own; the two state
// categories share their keywords and differ only in the state picker their Ref... opens.

#include <vector>

#include "editor/CConditionPropertyDlg.h"

class CLivingControlConditionPropertyDlg : public CConditionPropertyDlg {
public:
    static const std::vector<ConditionTarget>& LivingTargets();
    static const std::vector<ConditionKeyword>& LivingKeywords();

    explicit CLivingControlConditionPropertyDlg(CWnd* parent = nullptr);

protected:
    const std::vector<ConditionTarget>& TargetTable() const override { return LivingTargets(); }
    const std::vector<ConditionKeyword>& KeywordTable() const override { return LivingKeywords(); }
};
