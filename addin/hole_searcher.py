"""The Hole Searcher dialog page: a read-only report of the active setup's
drillable holes."""

REPORT_ID = "holeReport"
REPORT_PLACEHOLDER = "The summary of the active setup's drillable holes appears here."


def create_ui(inputs, app):
    inputs.addTextBoxCommandInput(REPORT_ID, "", REPORT_PLACEHOLDER, 10, True)
