// interim: replaced by the widget sources
