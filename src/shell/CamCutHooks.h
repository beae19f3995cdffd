#pragma once
// The CUT side's answers to the CUT tab's hooks (TMainForm::CamHooks): the post dialog, the
// post box's loading, the option-code stages, the taper calculator and the NC writer.
class TMainForm;
void InstallCutHooks(TMainForm& form);
