// interim: replaced by the text sources
