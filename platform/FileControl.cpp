// interim: filled in by the foundation work
