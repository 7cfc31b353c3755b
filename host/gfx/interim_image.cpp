// interim: replaced by the decoders
